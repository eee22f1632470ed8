#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Texts are checked in English whatever the machine's locale; tests of other
    // languages choose theirs, and the games the tests start inherit these.
    setenv("LANGUAGE", "en", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
