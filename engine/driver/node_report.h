#pragma once
// The driver's view of the node tree: every node of a tree in drawing order, with what a
// test or a bot needs to find it and check its look and place.
#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace engine::headless {

// Every node under (and including) root in drawing order: a node's children with a negative
// z-order come before it, the others after it, each group by z-order and arrival.
nlohmann::ordered_json describeNodes(const Node& root);

// One node's fields (those that do not apply to its kind are left out).
nlohmann::ordered_json describeNode(const Node& node);

// A float as JSON with its shortest exact decimal form (0.1f gives 0.1, not 0.100000001).
double jsonNumber(float value);

}  // namespace engine::headless
