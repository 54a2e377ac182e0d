#pragma once
// How the publisher facades hand an event to the analytics kit. Arguments are ordered JSON so
// that a line keeps them in the facade's order: this header exposes JSON on purpose, for the
// facades' .cpp files.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "publisher/AnalyticsKit.h"
#include "publisher/PublisherSdk.h"

namespace analytics_kit {

// Appends one line: "t", "api", "event", then `arguments` (an object) in their order.
void Record(const std::string& api, const std::string& event,
            const nlohmann::ordered_json& arguments);

// The JSON forms of the facades' optional arguments (null when absent).
nlohmann::ordered_json ToJson(const std::optional<PublisherSdk::EventProperties>& properties);
nlohmann::ordered_json ToJson(const std::optional<std::string>& text);
nlohmann::ordered_json ToJson(
    const std::optional<std::vector<PublisherSdk::AnalyticsProvider>>& providers);

}  // namespace analytics_kit
