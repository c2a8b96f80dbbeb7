// quit's closing save tries as every flush does, and its answer says when it could not write.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/store.h"
#include "tests/engine/driver_fixture.h"
#include "tests/faulty_disk.h"

namespace driver_test {

TEST_F(DriverTest, QuitSavesWhatAFullDiskKeptBackOrSaysItCouldNot) {
  for (const bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "space freed before quit" : "the disk still full at quit");
    engine::Director::getInstance().reset();
    std::filesystem::remove_all(root_ / "data");
    faulty_disk::FaultyDisk disk;
    disk.fillUpAfter(0);  // full from the start
    launch();
    const auto set = ask({{"cmd", "store_set"}, {"key", "PROBE"}, {"value", 42}});
    EXPECT_EQ(set["ok"], false);
    if (freed) disk.heal();
    const auto quit = ask({{"cmd", "quit"}});
    EXPECT_EQ(quit["ok"], freed) << quit;
    if (!freed) {
      EXPECT_NE(quit.value("error", "").find("not saved"), std::string::npos);
    }
    engine::Director::getInstance().reset();  // the process's end
    disk.heal();
    engine::KeyValueStore after;
    (void)after.open(
        (root_ / "data" / "save.sqlite").string());  // the values read are what is checked
    EXPECT_EQ(after.getIntegerForKey("PROBE", -1), freed ? 42 : -1);
  }
}

}  // namespace driver_test
