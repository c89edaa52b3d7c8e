// Every test program's main: the tests, or the one body a peer was started for.
#include <gtest/gtest.h>

#include "support/peer.h"

int main(int argc, char** argv)
{
    if (const int code = vldx::testing::runPeerIfAsked(argc, argv); code >= 0) return code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
