#include <string>

#include <glm/vec3.hpp>

#include "engine/physics/scene/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "game/board/BoardLayout.h"
#include "game/board/BoardSlotCell.h"
#include "game/board/BoardSlotMachine.h"
#include "game/board/BoardTemplates.h"
#include "game/board/BoardVisuals.h"
#include "game/board/SlotOpening.h"

using engine::GameObject;

namespace {

// The machine stands against the scraper's face, above the drop zone,
// facing the player.
constexpr glm::vec3 kMachinePos(BoardLayout::kCentreX, 3.5f, -12.45f);
constexpr float kReelPitch = 1.0f;
constexpr float kRowPitch = 0.8f;
constexpr float kLightY = -1.35f;

// The slot catcher slides with its grandparent across the drop zone. It
// catches what a tap drops into it: it lies between the rain line (z -12)
// and the tap line (z -10.5) with a coin's width to spare on each side, and
// above the coins lying on the pusher's top, so neither a rain nor the pile
// riding back with the pusher queues spins.
constexpr float kSlideStartX = -12.25f;
constexpr glm::vec3 kCatcherLocal(0.f, 1.15f, -11.25f);
constexpr glm::vec3 kCatcherSize(1.0f, 0.3f, 0.4f);

GameObject* Child(GameObject& parent, const std::string& name, const glm::vec3& local) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    return go;
}

void BuildSlotMachine(GameObject& root) {
    // One symbol for each reward the machine pays.
    const int symbols = static_cast<int>(BoardSlotMachine::Rewards().size());
    root.transform()->SetLocalPosition(kMachinePos);
    auto* machine = root.AddComponent<BoardSlotMachine>();
    for (int i = 0; i < symbols; ++i)
        machine->Awards.push_back(i);

    // Row 0 on top; the middle row is the pay line. Cells are listed row by
    // row, as the grid expects.
    GameObject* reels = Child(root, "Reels", glm::vec3(0.f));
    int n = 0;
    for (int y = 0; y < arcade::SlotMachine::kRows; ++y) {
        for (int x = 0; x < arcade::SlotMachine::kReels; ++x, ++n) {
            GameObject* cell = Child(*reels, "Cell",
                                     glm::vec3(kReelPitch * static_cast<float>(x - 1),
                                               kRowPitch * static_cast<float>(1 - y), 0.f));
            auto* target = cell->AddComponent<BoardSlotCell>();
            target->RefreshImg(machine->Awards[static_cast<size_t>(n * 5 % symbols)]);
            machine->Targets.emplace_back(target);
        }
    }

    for (int i = 0; i < arcade::SlotMachine::kReels; ++i) {
        GameObject* light = Child(root, "Slotssmall" + std::to_string(i),
                                  glm::vec3(kReelPitch * static_cast<float>(i - 1), kLightY, 0.f));
        light->SetActive(false);
        machine->Slotssmall.emplace_back(light);
    }
    BoardVisuals::SlotMachine(root);
}

}  // namespace

void BoardTemplates::RegisterSlotMachine() {
    engine::Resources::Register("Prefabs/Game/Vo_BoardSlots", BuildSlotMachine);
}

void BoardTemplates::AddSlotCatcher(GameObject& cabinet) {
    GameObject* slide = Child(cabinet, "SlotsCatcherSlide", glm::vec3(kSlideStartX, 0.f, 0.f));
    GameObject* holder = Child(*slide, "SlotsCatcherHolder", glm::vec3(0.f));
    GameObject* catcher = Child(*holder, "SlotsCatcher", kCatcherLocal);
    catcher->AddComponent<engine::Collider>(engine::ColliderShape::Box(kCatcherSize))
        ->SetTrigger(true);
    catcher->AddComponent<SlotOpening>();
    BoardVisuals::SlotCatcher(*catcher);
}
