/*
 * Checks how UIManager, its registry and the panels work together, using small panels that write
 * their hooks to one log while a static sound event fills another. A panel registers itself in
 * Awake; opening it by type moves it under its layer root, runs its open hook and hands it the
 * focus of that layer. Tests first run a frame and empty the logs, then act and compare the exact
 * order of entries with Take. SlideTest reuses the fixture for animated panels, where Close only
 * starts the exit and the hook follows when the slide ends.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/SlideAnimatedPanel.h"
#include "game/UI/UIManager.h"
#include "support/EngineFixture.h"
#include "support/UiTestCanvas.h"

namespace {

using game::PanelContext;
using game::UILayer;
using game::UIManager;
using game::UIPanel;

// The pointer form of any_cast gives null for an empty context and for every type but std::string.
// A plain literal would be held as const char* and come out as "-", so the tests wrap their texts
// in std::string.
std::string ContextText(const PanelContext& context) {
  if (const auto* s = std::any_cast<std::string>(&context)) return *s;
  return "-";
}

// Records its hooks as "Name:hook".
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  // Stays null until Make sets it after AddComponent. Add skips a null log, so a hook that ran
  // earlier would leave no entry.
  std::vector<std::string>* log = nullptr;
  bool blocks = false;

  void Awake() override { this->RegisterSelf(); }
  // Unregistering here is what removes the entry from the registry when a panel is destroyed;
  // StickyPanel shows the case without it.
  void OnDestroy() override {
    Base::OnDestroy();
    this->UnregisterSelf();
  }
  bool BlocksWorldInput() const override { return blocks; }
  void OnFocus() override { Add("focus"); }
  void OnBlur() override { Add("blur"); }

 protected:
  void OnOpen(const PanelContext& context) override {
    Base::OnOpen(context);
    Add("open(" + ContextText(context) + ")");
  }
  void OnClose() override { Add("close"); }

 private:
  void Add(const std::string& what) {
    if (log) log->push_back(this->Name() + ":" + what);
  }
};

struct PlainBase : UIPanel {
  using UIPanel::UIPanel;
};
// The panel types differ in name only because the registry keeps one entry for each type; two
// panels of the same type would replace each other.
class PanelA : public Recording<PlainBase> {
 public:
  using Recording::Recording;
};
class PanelB : public Recording<PlainBase> {
 public:
  using Recording::Recording;
};
// Lets the registry test show that a derived panel neither replaces its base type's entry nor
// answers for it.
class PanelADerived : public PanelA {
 public:
  using PanelA::PanelA;
};
class SlidePanel : public Recording<game::SlideAnimatedPanel> {
 public:
  using Recording::Recording;
};
// Sends no sound requests, while its hooks are still recorded.
class QuietPanel : public Recording<PlainBase> {
 public:
  using Recording::Recording;

 protected:
  bool DefaultUsePanelAudio() const override { return false; }
};

// Registers but never unregisters, like a panel that lives as long as its scene.
class StickyPanel : public UIPanel {
 public:
  using UIPanel::UIPanel;
  void Awake() override { RegisterSelf(); }
  bool BlocksWorldInput() const override { return true; }
};

using Log = std::vector<std::string>;

class PanelFrameworkTest : public EngineFixture {
 protected:
  PanelFrameworkTest() {
    canvas = &uitest::MakeCanvas(GetScene());
    manager = &GetScene().CreateObject("UIManager").AddComponent<UIManager>();
    panels = manager;
    baseRoot = &Layer("BaseLayer");
    popupRoot = &Layer("PopupLayer");
    manager->baseLayerRoot = &baseRoot->GetTransform();
    manager->popupLayerRoot = &popupRoot->GetTransform();
    soundToken = UIPanel::PanelSoundRequested().Add([this](const UIPanel& panel, bool open) {
      sounds.push_back(panel.Name() + (open ? ":open-sound" : ":close-sound"));
    });
  }
  ~PanelFrameworkTest() override { UIPanel::PanelSoundRequested().Remove(soundToken); }

  eng::GameObject& Layer(const std::string& name) {
    eng::GameObject& layer = GetScene().CreateUIObject(name, *canvas);
    auto* rect = layer.GetTransformAs<eng::RectTransform>();
    // Anchors in the corners and no size delta make the layer as large as the canvas, so a panel
    // moved here from the canvas keeps its place with the same local values.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return layer;
  }
  // T has to derive from Recording, since its log is set here. The panel starts directly under the
  // canvas, not under a layer root, and the slide tests derive their expected start position from
  // width.
  template <class T>
  T& Make(const std::string& name, float width = 600) {
    eng::GameObject& object = GetScene().CreateUIObject(name, *canvas);
    object.GetTransformAs<eng::RectTransform>()->SetSizeDelta({width, 800});
    T& panel = object.template AddComponent<T>(panels.Get());
    panel.log = &log;
    return panel;
  }
  // Hooks come first and sounds after them, whatever the real order was: the two lists are joined,
  // not merged by time. A sound at the end of an expected log therefore says nothing about when it
  // was requested. Both lists are emptied, so each call covers only what happened since the last
  // one.
  Log Take() {
    Log out = log;
    out.insert(out.end(), sounds.begin(), sounds.end());
    log.clear();
    sounds.clear();
    return out;
  }

  eng::GameObject* canvas = nullptr;
  UIManager* manager = nullptr;
  eng::Ref<UIManager> panels;  // what each panel is made with; empty once the manager is gone
  eng::GameObject* baseRoot = nullptr;
  eng::GameObject* popupRoot = nullptr;
  Log log;
  Log sounds;
  eng::EventToken soundToken;
};

TEST_F(PanelFrameworkTest, RegistryKeysByExactTypeAndReportsMissingPanels) {
  auto& a = Make<PanelA>("A");
  // Registered after A, yet the lookup of PanelA still finds A.
  Make<PanelADerived>("Derived");
  PanelA* found = nullptr;
  EXPECT_TRUE(manager->Registry().TryGet<PanelA>(found));
  EXPECT_EQ(found, &a);
  PanelB* missing = nullptr;
  EXPECT_FALSE(manager->Registry().TryGet<PanelB>(missing));
  try {
    manager->Open<PanelB>();
    FAIL() << "opening an unregistered panel must throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Panel not registered: PanelB");
  }

  // The latest registration wins, with a warning. Unregistering must then compare the panel and
  // not just its type, or destroying A would take away the entry that now belongs to A2.
  auto& second = Make<PanelA>("A2");
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Warning, "Duplicate panel type registered, replaced: PanelA"));
  EXPECT_EQ(&manager->Registry().Get<PanelA>(), &second);
  GetScene().DestroyImmediate(a.GetGameObject());  // not the registered one: entry stays
  EXPECT_EQ(&manager->Registry().Get<PanelA>(), &second);
  GetScene().DestroyImmediate(second.GetGameObject());
  // The derived panel is still alive here and still does not stand in for PanelA.
  EXPECT_FALSE(manager->Registry().TryGet<PanelA>(found));
}

TEST_F(PanelFrameworkTest, PanelWithoutManagerLogsAndStaysUnregistered) {
  GetScene().DestroyImmediate(manager->GetGameObject());
  EXPECT_FALSE(UIManager::HasInstance());
  // Awake runs inside AddComponent, so the failed registration is logged before Make returns; it
  // does not throw.
  Make<PanelA>("A");
  EXPECT_TRUE(
      log_.Contains(eng::LogLevel::Error, "UIManager missing when registering panel: PanelA"));
}

TEST_F(PanelFrameworkTest, StartHidesUntouchedPanelsButNotOnesOpenedEarly) {
  auto& hidden = Make<PanelA>("A");
  auto& opened = Make<PanelB>("B");
  int closedEvents = 0;
  hidden.Closed.Add([&](UIPanel&) { ++closedEvents; });
  // The false argument leaves the focus out, which is why no "B:focus" follows in the log.
  manager->Open<PanelB>(std::string("ctx"), false);
  // The first frame hides A. That is not a close: neither its Closed event nor its close hook
  // fires.
  Step();
  EXPECT_FALSE(hidden.IsOpen());
  EXPECT_TRUE(opened.IsOpen());
  EXPECT_EQ(closedEvents, 0);
  // B was still active from the scene when opened, so it counts as already open: no sound.
  EXPECT_EQ(Take(), (Log{"B:open(ctx)"}));
}

TEST_F(PanelFrameworkTest, OpeningTwicePlaysOneSoundAndBlocksOnce) {
  auto& a = Make<PanelA>("A");
  a.blocks = true;
  // A must be hidden before the first Open, or it would count as already open and request no
  // sound.
  Step();
  Take();
  manager->Open<PanelA>(std::string("one"));
  // The second Open delivers its context and focuses again but requests no second sound. One Close
  // then lifts the input block, so blocking is not counted per Open.
  manager->Open<PanelA>(std::string("two"));
  EXPECT_EQ(Take(), (Log{"A:open(one)", "A:focus", "A:open(two)", "A:focus", "A:open-sound"}));
  EXPECT_TRUE(manager->IsWorldInputBlocked());
  int closedEvents = 0;
  a.Closed.Add([&](UIPanel& p) {
    EXPECT_EQ(&p, &a);
    ++closedEvents;
  });
  // Closed directly, A gets no blur although it had the focus; closing through the manager does
  // send one.
  a.Close();
  EXPECT_FALSE(manager->IsWorldInputBlocked());
  EXPECT_EQ(closedEvents, 1);
  EXPECT_EQ(Take(), (Log{"A:close", "A:close-sound"}));
  a.Close();  // already hidden
  EXPECT_EQ(Take(), Log{});
  EXPECT_EQ(closedEvents, 1);

  auto& quiet = Make<QuietPanel>("Q");
  Step();
  // Opening the panel directly also bypasses the focus, so the log holds only the open and close
  // hooks.
  quiet.Open();
  quiet.Close();
  EXPECT_EQ(Take(), (Log{"Q:open(-)", "Q:close"}));
}

TEST_F(PanelFrameworkTest, FocusIsKeptPerLayerAndPanelsMoveUnderTheirLayerRoot) {
  auto& a = Make<PanelA>("A");
  auto& b = Make<PanelB>("B");
  auto& popup = Make<QuietPanel>("P");
  // Set before opening, because the layer decides which root and which focus record the panel
  // gets.
  popup.layer = UILayer::Popup;
  auto* rect = a.GetGameObject().GetTransformAs<eng::RectTransform>();
  rect->SetAnchoredPosition({30, 40});
  Step();
  Take();
  manager->Open<PanelA>();
  EXPECT_EQ(a.GetTransform().Parent(), &baseRoot->GetTransform());
  EXPECT_EQ(rect->AnchoredPosition(), eng::Vector2(30, 40));  // local values kept
  manager->Open<PanelB>();
  manager->Open<QuietPanel>();
  // B opens first, then A is blurred, then B gains the focus. P belongs to the other layer, so B
  // gets no blur.
  EXPECT_EQ(Take(), (Log{"A:open(-)", "A:focus", "B:open(-)", "A:blur", "B:focus", "P:open(-)",
                         "P:focus", "A:open-sound", "B:open-sound"}));
  EXPECT_EQ(b.GetTransform().SiblingIndex(), 1);
  EXPECT_EQ(manager->FocusedPanel(UILayer::Base), &b);
  EXPECT_EQ(manager->FocusedPanel(UILayer::Popup), &popup);

  // The focus does not fall back to A, though A is still open in the same layer: the record
  // becomes null.
  manager->Close<PanelB>();
  EXPECT_EQ(Take(), (Log{"B:blur", "B:close", "B:close-sound"}));
  EXPECT_EQ(manager->FocusedPanel(UILayer::Base), nullptr);
  manager->Close<PanelA>();  // A lost the focus earlier: no blur now
  EXPECT_EQ(Take(), (Log{"A:close", "A:close-sound"}));
}

TEST_F(PanelFrameworkTest, ADestroyedPanelThatNeverUnregisteredCountsAsGone) {
  // Built by hand because Make needs a log member, which StickyPanel lacks.
  eng::GameObject& object = GetScene().CreateUIObject("Sticky", *canvas);
  object.AddComponent<StickyPanel>(manager);
  manager->Open<StickyPanel>();
  EXPECT_TRUE(manager->IsWorldInputBlocked());
  // The object lives on until the frame runs, but it stops blocking input as soon as it is marked
  // for destruction.
  GetScene().Destroy(object);
  EXPECT_FALSE(manager->IsWorldInputBlocked());
  Step();
  // The panel never removed its entry, yet opening it throws like an unknown type, while Close
  // below accepts the same state quietly.
  EXPECT_THROW(manager->Open<StickyPanel>(), std::out_of_range);
  manager->Close<StickyPanel>();  // nothing to close
  auto& a = Make<PanelA>("A");
  manager->Open<PanelA>();  // the dead focus record of the layer gets no OnBlur
  EXPECT_EQ(manager->FocusedPanel(UILayer::Base), &a);
}

class SlideTest : public PanelFrameworkTest {
 protected:
  eng::Vector2 Pos(game::SlideAnimatedPanel& p) {
    return p.GetGameObject().GetTransformAs<eng::RectTransform>()->AnchoredPosition();
  }
};

TEST_F(SlideTest, SlidesInFromTheLeftAndOutBeforeClosing) {
  auto& panel = Make<SlidePanel>("S", 600);
  panel.blocks = true;
  panel.GetGameObject().GetTransformAs<eng::RectTransform>()->SetAnchoredPosition({100, 50});
  Step();
  Take();
  panel.Open();
  // The start lies one panel width plus 120 to the left of the opened position: 100 - 600 - 120 =
  // -620. The y value is kept.
  EXPECT_EQ(Pos(panel), eng::Vector2(100 - 600 - 120, 50));
  StepFor(0.2f);
  EXPECT_GT(Pos(panel).x, -620.0f);
  EXPECT_LT(Pos(panel).x, 100.0f);
  StepFor(0.3f);
  EXPECT_EQ(Pos(panel), eng::Vector2(100, 50));

  // Close requests its sound at once, but the panel stays open and keeps blocking input until the
  // slide ends, between 0.15 s and 0.35 s later. Only then does the close hook run.
  panel.Close();
  EXPECT_TRUE(panel.IsOpen());
  EXPECT_TRUE(panel.IsClosing());
  EXPECT_TRUE(manager->IsWorldInputBlocked());
  panel.Close();  // already sliding out
  EXPECT_EQ(Take(), (Log{"S:open(-)", "S:open-sound", "S:close-sound"}));
  StepFor(0.15f);
  EXPECT_TRUE(manager->IsWorldInputBlocked());
  EXPECT_LT(Pos(panel).x, 100.0f);
  StepFor(0.2f);
  EXPECT_FALSE(panel.IsOpen());
  EXPECT_FALSE(manager->IsWorldInputBlocked());
  EXPECT_EQ(Pos(panel), eng::Vector2(100, 50));  // rests at the opened position while hidden
  EXPECT_EQ(Take(), (Log{"S:close"}));
}

TEST_F(SlideTest, ReopeningDuringTheSlideOutNeverCompletesTheClose) {
  auto& panel = Make<SlidePanel>("S", 600);
  Step();
  panel.Open();
  StepFor(0.5f);
  panel.Close();
  StepFor(0.1f);
  // Drops the entries of the first opening and its close sound, so the next Take shows only what
  // follows the reopening.
  Take();
  // The panel was still open while sliding out, so the hook runs with the new context but no open
  // sound is requested.
  panel.Open(std::string("again"));
  EXPECT_EQ(Pos(panel).x, -720.0f);  // starts over from the enter position
  // Longer than a whole slide-out, so the interrupted close would have finished by now if it were
  // still running.
  StepFor(0.5f);
  EXPECT_TRUE(panel.IsOpen());
  EXPECT_EQ(Pos(panel), eng::Vector2(0, 0));
  panel.Close();  // the close sound of this opening has played already
  StepFor(0.5f);
  EXPECT_EQ(Take(), (Log{"S:open(again)", "S:close"}));
  // The last close ran to its end, so this is a fresh opening and its sound is back.
  panel.Open();
  EXPECT_EQ(Take(), (Log{"S:open(-)", "S:open-sound"}));
}

TEST_F(SlideTest, ZeroWidthSlidesFromEightTenthsOfTheScreen) {
  auto& panel = Make<SlidePanel>("S", 0);
  Step();
  panel.Open();
  // With no width to go by, the distance comes from the screen: on one 1000 wide the start would
  // be -(800 + 120) = -920.
  EXPECT_FLOAT_EQ(Pos(panel).x, -(0.8f * eng::Screen::Width() + 120));
}

}  // namespace
