#pragma once

#include "engine/physics/WorldSettings.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The tray the physics benchmarks share: a floor with walls, catchers below the edges, a
// pusher plate on an in-out-sine stroke, and boards of loose coins with an optional locked
// tower.
namespace benchboard {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kCoinRadius = 0.45f;
constexpr float kCoinThickness = 0.16f;
constexpr float kTrayX = -14.0f;
constexpr float kHalfWidth = 3.5f;
constexpr float kPusherRestZ = -12.5f;  // front face at -10 when at rest
constexpr float kStroke = 3.4f;
constexpr float kHalfStroke = 2.5f;

struct Box {
    glm::vec3 center;
    glm::vec3 half;
    bool trigger = false;
};

// Floor, side walls, back wall and the front catcher and side death zones below the edges.
inline std::vector<Box> TrayBoxes() {
    return {
        {{kTrayX, -0.25f, -8.0f}, {kHalfWidth, 0.25f, 10.0f}},
        {{kTrayX - kHalfWidth - 0.25f, 1.5f, -8.0f}, {0.25f, 2.0f, 10.0f}},
        {{kTrayX + kHalfWidth + 0.25f, 1.5f, -8.0f}, {0.25f, 2.0f, 10.0f}},
        {{kTrayX, 1.5f, -18.25f}, {kHalfWidth, 2.0f, 0.25f}},
        {{kTrayX, -2.0f, 3.0f}, {kHalfWidth + 1.0f, 1.0f, 1.0f}, true},
        {{kTrayX - kHalfWidth - 1.5f, -2.0f, -8.0f}, {0.5f, 1.0f, 10.0f}, true},
        {{kTrayX + kHalfWidth + 1.5f, -2.0f, -8.0f}, {0.5f, 1.0f, 10.0f}, true},
    };
}

inline const glm::vec3 kPusherHalf{kHalfWidth - 0.05f, 0.4f, 2.5f};

// In-out-sine stroke: back by the stroke length and forward again, 2.5 s each way.
inline float PusherZ(float t) {
    const float phase = std::fmod(t, 2.0f * kHalfStroke);
    const float u = phase < kHalfStroke ? phase / kHalfStroke : phase / kHalfStroke - 1.0f;
    const float ease = -(std::cos(3.14159265f * u) - 1.0f) * 0.5f;
    return phase < kHalfStroke ? kPusherRestZ - kStroke * ease
                               : kPusherRestZ - kStroke * (1.0f - ease);
}

struct Piece {
    glm::vec3 position;
    bool locked = false;
};

// Loose coins in jittered layers in front of the pusher, plus an optional locked round
// tower of 120 coins (20 layers of a centre coin and a ring of five).
inline std::vector<Piece> BoardPieces(int total, bool tower) {
    std::vector<Piece> pieces;
    const glm::vec3 towerCenter{kTrayX, 0.0f, -5.3f};
    if (tower) {
        for (int layer = 0; layer < 20; ++layer) {
            const float y = kCoinThickness * 0.5f + 0.16f * static_cast<float>(layer);
            pieces.push_back({towerCenter + glm::vec3(0, y, 0), true});
            for (int k = 0; k < 5; ++k) {
                float a = 2.0f * 3.14159265f * static_cast<float>(k) / 5.0f;
                if (layer % 2 == 1) {
                    a += 3.14159265f / 5.0f;
                }
                pieces.push_back({towerCenter + glm::vec3(std::cos(a), y, std::sin(a)), true});
            }
        }
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.04f, 0.04f);
    for (int layer = 0; static_cast<int>(pieces.size()) < total; ++layer) {
        for (int row = 0; row < 10 && static_cast<int>(pieces.size()) < total; ++row) {
            for (int col = 0; col < 7 && static_cast<int>(pieces.size()) < total; ++col) {
                const glm::vec3 p{kTrayX - 2.85f + 0.95f * static_cast<float>(col) + jitter(rng),
                                  kCoinThickness * 0.5f + 0.2f * static_cast<float>(layer),
                                  -9.5f + 0.95f * static_cast<float>(row) + jitter(rng)};
                if (tower && std::hypot(p.x - towerCenter.x, p.z - towerCenter.z) < 1.7f) {
                    continue;
                }
                pieces.push_back({p, false});
            }
        }
    }
    return pieces;
}

inline float TowerTop(const std::vector<float>& heights) {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

// Median, mean and 99th percentile of a run of step times.
struct StepFigures {
    double median = 0.0;
    double mean = 0.0;
    double p99 = 0.0;
};

inline StepFigures Summarise(std::vector<double> ms) {
    StepFigures f;
    if (ms.empty()) {
        return f;
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
    };
    f.median = at(0.5);
    f.p99 = at(0.99);
    double sum = 0.0;
    for (double v : ms) {
        sum += v;
    }
    f.mean = sum / static_cast<double>(ms.size());
    return f;
}

// PHYSICS_BENCH_SETTINGS="hz=120 it=20 lin=0.3 ang=0.3 sleep=0.5 multipoint=3 batch=100000
// coin=hull|cylinder|pair rest=island|piece wake_speed=0.2 wake_shove=1 wake_ahead=0" replaces
// fields of the settings given, for measuring alternatives.
inline engine::WorldSettings WithOverrides(engine::WorldSettings s) {
    const char* env = std::getenv("PHYSICS_BENCH_SETTINGS");
    if (env == nullptr) {
        return s;
    }
    std::istringstream in(env);
    std::string item;
    while (in >> item) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = item.substr(0, eq);
        const std::string text = item.substr(eq + 1);
        const float v = std::strtof(text.c_str(), nullptr);
        if (key == "hz") {
            s.fixedDt = 1.0f / v;
        } else if (key == "it") {
            s.solverIterations = static_cast<int>(v);
        } else if (key == "lin") {
            s.linearSleepThreshold = v;
        } else if (key == "ang") {
            s.angularSleepThreshold = v;
        } else if (key == "sleep") {
            s.deactivationTime = v;
        } else if (key == "multipoint") {
            s.convexMultipointIterations = static_cast<int>(v);
        } else if (key == "batch") {
            s.solverBatchSize = static_cast<int>(v);
        } else if (key == "split") {
            s.splitImpulse = v != 0;
        } else if (key == "coin") {
            s.coinCollision = text == "cylinder" ? engine::CoinCollision::Cylinder
                              : text == "pair"   ? engine::CoinCollision::CoinPair
                                                 : engine::CoinCollision::Hull;
        } else if (key == "rest") {
            s.resting = text == "island" ? engine::Resting::Islands : engine::Resting::PerPiece;
        } else if (key == "wake_speed") {
            s.wakeSpeed = v;
        } else if (key == "wake_shove") {
            s.wakeShove = v;
        } else if (key == "wake_ahead") {
            s.wakeAhead = v != 0;
        }
    }
    return s;
}

}  // namespace benchboard
