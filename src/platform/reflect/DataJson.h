#pragma once
// The bridge between data values and the JSON tree behind them, for the .cpp files that parse
// or build files. It exposes JSON on purpose: include it from .cpp files only, never from a
// header.

#include <nlohmann/json.hpp>

#include "platform/reflect/DataValue.h"

struct DataDocument::Tree {
  nlohmann::json json;
};

struct DataAccess {
  static DataView View(const nlohmann::json& node) { return DataView(&node); }
  static const nlohmann::json* Node(DataView view) {
    return static_cast<const nlohmann::json*>(view.node_);
  }
  static DataWriter Writer(nlohmann::json& node) { return DataWriter(&node); }
  static nlohmann::json& Json(DataDocument& document) {
    if (document.tree_ == nullptr) document.tree_ = std::make_unique<DataDocument::Tree>();
    return document.tree_->json;
  }
};

inline DataView ViewOf(const nlohmann::json& node) {
  return DataAccess::View(node);
}
inline DataWriter WriterTo(nlohmann::json& node) {
  return DataAccess::Writer(node);
}

// The JSON behind `view`; null for a default view.
inline const nlohmann::json& JsonOf(DataView view) {
  static const nlohmann::json null;
  const nlohmann::json* node = DataAccess::Node(view);
  return node != nullptr ? *node : null;
}
inline nlohmann::json& JsonOf(DataDocument& document) {
  return DataAccess::Json(document);
}
inline const nlohmann::json& JsonOf(const DataDocument& document) {
  return JsonOf(document.view());
}
