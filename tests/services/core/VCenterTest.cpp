/*
 * Checks that the download addresses are put together from the current settings: base URL, the
 * fixed Fairstep folder, package id, the RemoteConfig folder and the file name. The debug log must
 * show the same address after the method name.
 */
#include "services/core/VCenter.h"

#include <gtest/gtest.h>

#include "services/core/ServicesFixture.h"

namespace {

class VCenterTest : public testsupport::ServicesFixture {};

TEST_F(VCenterTest, AddressesJoinBaseChannelPackageAndFile) {
    UseSettings(R"({"config_base_url": "https://cdn.test/cfg/", "package_id": "com.acme.pusher"})");
    // This reference is kept across both UseSettings calls, so the last check shows that an
    // existing object follows new settings without being rebuilt.
    const VCenter& c = VCenter::Instance();
    EXPECT_EQ(c.URL(), "https://cdn.test/cfg/");
    EXPECT_EQ(c.GetAdConfigURL(),
              "https://cdn.test/cfg/Fairstep/com.acme.pusher/RemoteConfig/adConfig_v2.txt");
    EXPECT_EQ(c.GetEventURL(),
              "https://cdn.test/cfg/Fairstep/com.acme.pusher/RemoteConfig/Event.txt");
    EXPECT_EQ(c.GetCountEventURL(),
              "https://cdn.test/cfg/Fairstep/com.acme.pusher/RemoteConfig/CountEvent.txt");
    EXPECT_TRUE(
        DebugLogged("GetAdConfigURL "
                    "https://cdn.test/cfg/Fairstep/com.acme.pusher/RemoteConfig/adConfig_v2.txt"));
    EXPECT_TRUE(DebugLogged(
        "GetEventURL https://cdn.test/cfg/Fairstep/com.acme.pusher/RemoteConfig/Event.txt"));

    // The settings are read at every call.
    UseSettings(R"({"config_base_url": "http://127.0.0.1:9/", "package_id": "p"})");
    EXPECT_EQ(c.GetEventURL(), "http://127.0.0.1:9/Fairstep/p/RemoteConfig/Event.txt");
}

}  // namespace
