#pragma once
// A fresh engine with the data directory in a temporary folder, and analytics.jsonl read back
// line by line.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/DataDirectory.h"
#include "publisher/AnalyticsKit.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

class PublisherFixture : public EngineFixture {
 protected:
  PublisherFixture() { DataDirectory::Set(dir.str()); }

  // Every line of analytics.jsonl in `folder`, parsed; a line that is not one whole JSON
  // object fails the test.
  static std::vector<nlohmann::json> Lines(const std::filesystem::path& folder) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(folder / AnalyticsKit::FileName, std::ios::binary);
    if (!in) return lines;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "the last line is not terminated";
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
      nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
      EXPECT_TRUE(!parsed.is_discarded() && parsed.is_object()) << "not one JSON object: " << line;
      lines.push_back(std::move(parsed));
    }
    return lines;
  }
  std::vector<nlohmann::json> Lines() const { return Lines(dir.path()); }

  TempDir dir;
};
