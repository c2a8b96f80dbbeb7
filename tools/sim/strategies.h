#pragma once
// How a simulated player plays its schedule (tools/sim/profile.h): the tour at the first
// start, then every day its sessions, each a few minutes in front of the game looking at the
// screen every so many seconds, away (the game in the background) in between. On a look it
// closes what shows, feeds, shops and takes the rewards, as its profile says.
#include <cstdint>
#include <optional>

#include "tools/sim/hand.h"
#include "tools/sim/profile.h"

namespace neko {
class GameScene;
}

namespace sim {

class Session;

// Plays the whole of the session's life. `seed` varies the player's own habits (the minutes
// its sessions start at); the game has its own seed.
void play(const Profile& profile, Session& session, uint64_t seed);

// Shopping choices, from the game's own prices and EXP values; nothing when every item is
// owned. The cheapest item not owned:
std::optional<Item> cheapestItem(const neko::GameScene& g);
// The item not owned that adds the most EXP per visitor for its price (a lesser signboard
// adds only what it has over the best one owned); once none adds anything, the cheapest.
std::optional<Item> bestValueItem(const neko::GameScene& g);
int itemPrice(const neko::GameScene& g, Item item);

}  // namespace sim
