#pragma once
// AnalyticsKit: the local analytics kit behind PublisherSdk and PublisherAnalytics. It appends
// each event as one JSON line to "analytics.jsonl" in the data directory (DataDirectory::Get(),
// read at every event, so a changed directory is followed). Nothing is sent over any network.
//
// Line schema (keys in this order; a "none" argument is written as null):
//   "t"      number  Time::realtimeSinceStartup when the event was handed over, in seconds
//   "api"    string  "PublisherSdk" or "PublisherAnalytics"
//   "event"  string  the facade operation, then that operation's arguments:
//     OnGameStarted                        "levelNumber" string;
//                                          "properties" object|null (PublisherSdk only)
//     OnGameFinished                       "levelComplete" bool, "score" number;
//                                          "levelNumber" string (PublisherAnalytics only);
//                                          "properties" object|null
//     TrackCustomEvent                     "name" string, "properties" object|null,
//                                          "type" string|null, "providers" [int]|null
//     SetInterstitialAdsDisplayConditions  "delayInSecondsBeforeFirstInterstitialAd",
//                                          "delayInSecondsBetweenInterstitialAds",
//                                          "maxGamesBetweenInterstitialAds",
//                                          "delayInSecondsBetweenRewardedVideoAndInterstitial"
//                                          ints (PublisherSdk only)
// Property values keep their kind (bool, integer, number, string); providers are their codes.
// Example:
//   {"t":12.5,"api":"PublisherSdk","event":"TrackCustomEvent","name":"Progress:Room03:Start:
//    Thing00017","properties":{"level_number":41},"type":"Progress","providers":[1]}
//
// The file is opened in append mode for each event and flushed, so every complete line is on
// disk. Text that is not valid UTF-8 is written with replacement characters. When a line cannot
// be written the event is dropped and one warning names the path; further failures on that path
// stay quiet until a line is written again.
//
// A phone has little room, so the file is capped: a line that would take it past MaxBytes first
// moves it to "analytics.1.jsonl" (replacing the older one there) and starts a new file. At most
// about twice MaxBytes are kept. When that move fails the line is still appended and one warning
// names the path.

#include <cstdint>
#include <filesystem>
#include <string>

class AnalyticsKit {
 public:
  static constexpr const char* FileName = "analytics.jsonl";
  // Where the previous file goes once the current one is full.
  static constexpr const char* OlderFileName = "analytics.1.jsonl";
  static constexpr std::uintmax_t MaxBytes = 1024 * 1024;

  AnalyticsKit() = delete;

  // Where the next event goes.
  static std::filesystem::path Path();

  // Appends one finished line (the facades build theirs with AnalyticsKit_internal.h).
  static void Append(const std::string& line);

 private:
  // Moves a file that `incoming` more bytes would take past MaxBytes aside.
  static void RotateIfFull(const std::filesystem::path& path, std::uintmax_t incoming);

  // The path of the last failed write that was reported; empty once a write succeeds.
  static inline std::string reportedFailure_;
  // The same for a failed move aside; empty once one succeeds.
  static inline std::string reportedRotateFailure_;
};
