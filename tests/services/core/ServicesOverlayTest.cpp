#include "engine/device/Reachability.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "localisation/LanguageManager.h"
#include "services/core/CheckNetworkCtr.h"
#include "services/core/NoNetworkView.h"
#include "services/core/ServicesOverlay.h"
#include "support/GameFixture.h"

namespace {

using engine::NetworkReachability;
using engine::ui::UIRect;

class ServicesOverlayTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        LanguageManager::Instance()->SetLanguage(LanguageType::English);
    }
    void TearDown() override {
        engine::Reachability::SetOverride(std::nullopt);
        GameFixture::TearDown();
    }
    // The overlay as the scene holds it.
    ServicesOverlay* MakeOverlay() {
        engine::GameObject* root = engine::GameObject::Create("VrennUILoad");
        root->AddComponent<engine::ui::Canvas>();
        UIRect* load = UIRect::Create("LoadUI", root->transform());
        load->gameObject()->AddComponent<engine::ui::Image>();
        UIRect::Create("LoadImg", load)->gameObject()->AddComponent<engine::ui::Image>();
        UIRect::Create("Message", load)->gameObject()->AddComponent<engine::ui::Text>();
        load->gameObject()->SetActive(false);
        UIRect* toast = UIRect::Create("ToastUI", root->transform());
        toast->SetSizeDelta({800.f, 90.f});
        toast->gameObject()->AddComponent<engine::ui::Image>();
        UIRect::Create("Text", toast)->gameObject()->AddComponent<engine::ui::Text>();
        toast->gameObject()->SetActive(false);
        auto* overlay = root->AddComponent<ServicesOverlay>();
        Frames(1);
        return overlay;
    }
    // The toasts on screen (copies of the template).
    static std::vector<engine::GameObject*> Toasts(ServicesOverlay* overlay) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* c : overlay->transform()->children())
            if (c->gameObject()->name() == "ToastUI(Clone)" && !c->gameObject()->IsDestroyed())
                out.push_back(c->gameObject());
        return out;
    }
};

TEST_F(ServicesOverlayTest, TheLoadingOverlayShowsItsMessageAndKeepsTheSpinnerAngleBetweenOpens) {
    ServicesOverlay* overlay = MakeOverlay();
    EXPECT_EQ(ServicesOverlay::Instance.Get(), overlay);
    overlay->OpenLoadUI("Show Ad...");
    ASSERT_NE(overlay->loadUI(), nullptr);
    EXPECT_TRUE(overlay->loadUI()->activeSelf());
    EXPECT_EQ(overlay->loadUI()->GetComponentInChildren<engine::ui::Text>()->text(), "Show Ad...");
    Seconds(1.0);
    const float angle = overlay->LoadImgZ();
    EXPECT_NEAR(angle, 100.f, 11.f);
    engine::Transform* spinner = overlay->transform()->Find("LoadUI/LoadImg");
    EXPECT_NEAR(spinner->localEulerAngles().z, angle, 0.5f);
    overlay->CloseLoadUI();
    EXPECT_FALSE(overlay->loadUI()->activeSelf());
    Seconds(2.0);
    EXPECT_FLOAT_EQ(overlay->LoadImgZ(), angle) << "it keeps its angle while off";
    overlay->OpenLoadUI("again");
    Seconds(0.5);
    EXPECT_NEAR(overlay->LoadImgZ(), angle + 50.f, 11.f) << "and resumes from it";
}

TEST_F(ServicesOverlayTest, ASecondOverlayDestroysItself) {
    ServicesOverlay* first = MakeOverlay();
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("Another"));
    second->AddComponent<ServicesOverlay>();
    Frames(1);
    EXPECT_EQ(ServicesOverlay::Instance.Get(), first);
    EXPECT_FALSE(second) << "destroyed";
}

TEST_F(ServicesOverlayTest, AToastLastsTwoSecondsRisingAHundredUnitsAndTwoOverlap) {
    ServicesOverlay* overlay = MakeOverlay();
    engine::GameObject* a = overlay->CreateToastUI("Saved!");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->GetComponentInChildren<engine::ui::Text>()->text(), "Saved!");
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(0.f, -50.f, 0.f));
    engine::Ref<engine::GameObject> first(a);
    Seconds(0.5);
    engine::Ref<engine::GameObject> second(overlay->CreateToastUI("Second"));
    Seconds(0.5);
    EXPECT_NEAR(first->GetComponent<engine::ui::Image>()->alpha(), 0.5f, 0.06f);
    EXPECT_NEAR(first->GetComponentInChildren<engine::ui::Text>()->alpha(), 1.f, 0.06f);
    EXPECT_EQ(Toasts(overlay).size(), 2u) << "overlapping";
    Seconds(0.85);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->transform()->localPosition().y, 50.f, 1.f);
    EXPECT_LT(first->GetComponent<engine::ui::Image>()->alpha(), 0.3f) << "fading out";
    Seconds(0.3);
    EXPECT_FALSE(first) << "gone 2 s after it opened";
    EXPECT_TRUE(second);
    Seconds(0.5);
    EXPECT_FALSE(second);
    EXPECT_FALSE(overlay->transform()->Find("ToastUI")->gameObject()->activeSelf())
        << "the template stays hidden";
}

TEST_F(ServicesOverlayTest, AToastOpenedByKeyShowsItsTextInTheCurrentLanguage) {
    ServicesOverlay* overlay = MakeOverlay();
    overlay->OpenToast("skip_ads_lose");
    LanguageManager::Instance()->SetLanguage(LanguageType::Turkish);
    overlay->OpenToast("skip_ads_lose");
    overlay->OpenToast("not a key");
    std::vector<std::string> shown;
    for (engine::GameObject* toast : Toasts(overlay))
        shown.push_back(toast->GetComponentInChildren<engine::ui::Text>()->text());
    EXPECT_EQ(shown, (std::vector<std::string>{"Skip ads, lose rewards.",
                                               "Reklamı geçtin, ödülü kaybettin.", "not a key"}));
}

TEST_F(ServicesOverlayTest, TheNoNetworkNoticeShowsWithinTenSecondsAndHidesWithinOne) {
    engine::GameObject* root = engine::GameObject::Create("Network");
    engine::GameObject* noticeObject = engine::GameObject::Create("NoNetwork", root->transform());
    auto* notice = noticeObject->AddComponent<NoNetworkView>();
    notice->con = engine::Ref<engine::ui::Text>(noticeObject->AddComponent<engine::ui::Text>());
    noticeObject->SetActive(false);
    root->AddComponent<CheckNetworkCtr>()->NotNetworkView = engine::Ref<NoNetworkView>(notice);
    Frames(1);
    EXPECT_FALSE(noticeObject->activeSelf());

    engine::Reachability::SetOverride(NetworkReachability::NotReachable);
    double shownAfter = -1.0;
    for (double t = 0.0; t < 11.0 && shownAfter < 0.0; t += dt) {
        Frames(1);
        if (noticeObject->activeSelf())
            shownAfter = t;
    }
    ASSERT_GE(shownAfter, 0.0) << "never shown";
    EXPECT_LE(shownAfter, 10.05);
    EXPECT_EQ(notice->con->text(), "No network connection. Please check your network settings.");
    Seconds(3.0);
    EXPECT_TRUE(noticeObject->activeSelf()) << "stays while offline";

    engine::Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    Seconds(1.05);
    EXPECT_FALSE(noticeObject->activeSelf());
}

TEST(ReachabilityTest, ADefaultRouteIsReadFromTheRoutingTables) {
    const char* header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const struct {
        const char* table;
        bool hasDefault;
    } v4[] = {
        {"eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true},
        {"eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", false},
        {"eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false},  // not up
        {"garbage line\n", false},
        {"", false},
    };
    for (const auto& c : v4)
        EXPECT_EQ(engine::Reachability::HasDefaultRoute(std::string(header) + c.table),
                  c.hasDefault)
            << c.table;
    EXPECT_FALSE(engine::Reachability::HasDefaultRoute(""));
    const std::string zeros(32, '0');
    EXPECT_TRUE(engine::Reachability::HasDefaultRoute6(
        zeros + " 00 " + zeros +
        " 00 fe800000000000000000000000000001 00000400 00000001 "
        "00000000 00000003 wlan0\n"));
    EXPECT_FALSE(engine::Reachability::HasDefaultRoute6(
        zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n"));
    engine::Reachability::SetOverride(NetworkReachability::NotReachable);
    EXPECT_FALSE(engine::Reachability::IsReachable());
    engine::Reachability::SetOverride(std::nullopt);
}

}  // namespace
