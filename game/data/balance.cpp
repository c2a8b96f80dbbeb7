/*
 * Keeps two sets of the balance numbers: constant defaults, and the set in play, which starts as a
 * copy of them. Both are built on first use, so the start-up order of other files does not matter.
 * Readers get a reference to the set in play. Replacing it overwrites that one object, so
 * references taken earlier show the new numbers while the defaults stay as they were.
 */
#include "game/data/balance.h"

#include <cstddef>

namespace neko {

namespace {

BalanceTables makeDefaults() {
  BalanceTables t;
  t.sikakeFullCost = {20, 9, 15, 18, 10, 33};
  t.sikakeExp = {10, 15, 20, 25, 30, 40};
  t.sikakeHungryDelay = {2, 0.5f, 1, 1, 2, 3};
  t.sikakePrice = {150, 4500, 20000, 150000, 600000, 1400000};
  t.sousyokuExp = {5, 10, 15, 20, 25, 30};
  t.sousyokuPrice = {300, 10000, 100000, 400000, 1000000, 2000000};
  t.kanbanExp = {50, 150, 250};
  t.kanbanPrice = {55000, 300000, 3000000};
  t.foodPrice = 500;
  // Entry 0, 150, is the EXP to leave level 1; entry 97, 146000, leaves level 98, and level 99 has
  // none. A shorter list would still compile and leave zeros at the end.
  t.expTable = {
      150,    250,    350,    550,    650,    1000,   1400,   1600,   1800,   2500,    // 1-10
      3000,   3500,   4000,   4500,   5000,   6000,   6500,   7000,   7500,   10000,   // 11-20
      11000,  12000,  13000,  14000,  15000,  16000,  17000,  18000,  19000,  20000,   // 21-30
      21000,  22000,  23000,  24000,  25000,  26000,  27000,  28000,  29000,  30000,   // 31-40
      31000,  32000,  33000,  34500,  36000,  37500,  39000,  40500,  42000,  50000,   // 41-50
      52000,  54000,  56000,  58000,  60000,  62000,  64000,  66000,  68000,  70000,   // 51-60
      72000,  74000,  76000,  78000,  80000,  82000,  84000,  86000,  88000,  90000,   // 61-70
      92000,  94000,  96000,  98000,  100000, 102000, 104000, 106000, 108000, 110000,  // 71-80
      112000, 114000, 116000, 118000, 120000, 122000, 124000, 126000, 128000, 130000,  // 81-90
      132000, 134000, 136000, 138000, 140000, 142000, 144000, 146000,                  // 91-98
  };
  t.nekoRate = {1,    10,   10,   10,    100,   100,   100,    1000,   1000,   1000,
                1000, 1000, 1000, 10000, 10000, 10000, 100000, 100000, 100000, 100000};
  t.nekoExp = {10,  20,  20,  20,  50,  50,  50,   100,  100,  100,
               100, 100, 100, 500, 500, 500, 1000, 1000, 5000, 5000};
  // At level 27 the row from level 25 applies: 10, 20, 300 and 8000.
  const RareRow rows[] = {
      {60, {10, 20, 30, 100}},      {50, {10, 20, 30, 500}},     {45, {10, 20, 30, 1000}},
      {40, {10, 20, 30, 3000}},     {35, {10, 20, 30, 6000}},    {30, {10, 20, 100, 7000}},
      {25, {10, 20, 300, 8000}},    {20, {10, 50, 500, 9000}},   {15, {10, 100, 1000, 10000}},
      {10, {10, 300, 3000, 30000}}, {5, {50, 500, 5000, 50000}},
  };
  // Ends with rareRowCount at 11. The list must not outgrow kMaxRareRows, the size of the array.
  for (const RareRow& r : rows) t.rareRows[static_cast<std::size_t>(t.rareRowCount++)] = r;
  t.feePerLevel = 100;
  // Thirty ten-minute periods make five hours.
  t.awayMaxPeriods = 30;
  return t;
}

BalanceTables& current() {
  static BalanceTables t = defaultBalanceTables();
  return t;
}

}  // namespace

const BalanceTables& defaultBalanceTables() {
  static const BalanceTables t = makeDefaults();
  return t;
}

const BalanceTables& balanceTables() { return current(); }

void setBalanceTables(const BalanceTables& tables) { current() = tables; }

}  // namespace neko
