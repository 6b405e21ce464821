#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

// A fresh headless engine per test; log lines are captured (engine teardown included).
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    auto backend = std::make_unique<eng::HeadlessBackend>();
    backend_ = backend.get();
    engine_ = std::make_unique<eng::Engine>(std::move(backend));
  }

  eng::Engine& GetEngine() { return *engine_; }
  eng::Scene& GetScene() { return engine_->GetScene(); }
  eng::HeadlessBackend& Backend() { return *backend_; }

  void Step(float dt = 1.f / 60.f) { engine_->Step(dt); }
  void StepFrames(int frames, float dt = 1.f / 60.f) { engine_->StepFrames(frames, dt); }
  void StepFor(float seconds, float dt = 1.f / 60.f) { engine_->StepFor(seconds, dt); }

  // The engine goes before the derived fixture's members, so teardown callbacks can still use them.
  void TearDown() override { ResetEngine(); }
  void ResetEngine() { engine_.reset(); }

  eng::LogCapture log_;

 private:
  eng::HeadlessBackend* backend_ = nullptr;
  std::unique_ptr<eng::Engine> engine_;
};
