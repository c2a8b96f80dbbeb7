#pragma once
// The node kinds by name only, for a header that holds pointers to nodes and needs none of
// their members.
namespace engine {
class Armature;
class Label;
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine
