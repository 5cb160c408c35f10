#pragma once
// The stage intros: a short scripted scene after the objective panel,
// watched through the intro's own camera, then the hand-over to play. Each
// stage has its intro class and its skip-button class; what every intro does
// is its story file, scenes/stories/stageN/intro.json.
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "game/common/hand_over.hpp"
#include "game/flow/sequence.hpp"

namespace game {

class IntroScript : public SequenceScript, public PlayHandOver {
 public:
  // The intro starts when its root is switched on.
  void start() override { start_routine(Delay()); }
  // The hand-over to play: the story's hand-over actions, then the views.
  // Every action sets a state, so running it twice is harmless.
  void skipfun();
  const char* story_name() const override { return "intro"; }

 protected:
  ph::Routine Delay() { return play_story(); }
  void finished() override { skipfun(); }
};

#define PH_INTRO(Name, Stage)          \
  PH_COMPONENT(Name)                   \
  static constexpr int kStage = Stage; \
  int stage() const override {         \
    return kStage;                     \
  }                                    \
                                       \
 public:

class level1animation : public IntroScript {
  PH_INTRO(level1animation, 1)
  ph::SceneObject* akhbar = nullptr;
  ph::SceneObject* news = nullptr;
  ph::SceneObject* steps1 = nullptr;
};
class level2animation : public IntroScript {
  PH_INTRO(level2animation, 2)
  ph::SceneObject* plate1 = nullptr;
  ph::SceneObject* plate2 = nullptr;
  ph::SceneObject* plate3 = nullptr;
};
class level3animation : public IntroScript {
  PH_INTRO(level3animation, 3)
  ph::SceneObject* target = nullptr;
  ph::SceneObject* chara = nullptr;
};
class level4animation : public IntroScript {
  PH_INTRO(level4animation, 4)
  ph::SceneObject* makeoversound = nullptr;
};
class level5animation : public IntroScript {
  PH_INTRO(level5animation, 5)
};
class level6animations : public IntroScript {
  PH_INTRO(level6animations, 6)
};
class level7animations : public IntroScript {
  PH_INTRO(level7animations, 7)
};
class level8animations : public IntroScript {
  PH_INTRO(level8animations, 8)
  ph::SceneObject* akhbar = nullptr;
  ph::SceneObject* news = nullptr;
};
class level9animations : public IntroScript {
  PH_INTRO(level9animations, 9)
};
class level10animation : public IntroScript {
  PH_INTRO(level10animation, 10)
};
class level11animation : public IntroScript {
  PH_INTRO(level11animation, 11)
};
class level12animation : public IntroScript {
  PH_INTRO(level12animation, 12)
};
class Level13animation : public IntroScript {
  PH_INTRO(Level13animation, 13)
};
class level14animation : public IntroScript {
  PH_INTRO(level14animation, 14)
};
class level15animation : public IntroScript {
  PH_INTRO(level15animation, 15)
  ph::SceneObject* box = nullptr;
};
#undef PH_INTRO

// The intro's skip button: the hand-over at once, then the story's
// skip-button actions over this button's own fields.
template <class Intro>
class SkipScript : public ph::Script {
 public:
  Intro* skip = nullptr;
  void skipbtnfun() {
    if (!skip) return;
    skip->skipfun();
    skip->run(skip->story().skip_button, *this);
  }
  // For the scene checker: the skip-button actions of the intro's story.
  std::vector<std::string> check_story() const {
    std::string error;
    auto s = read_sequence(story_file(scene(), Intro::kStage, "intro"), error);
    if (!s) return {};  // the intro reports its own file
    return check_actions(*s, s->skip_button, *this);
  }
};

class skipanim : public SkipScript<level1animation> {
  PH_COMPONENT(skipanim)
};
class skipaniml2 : public SkipScript<level2animation> {
  PH_COMPONENT(skipaniml2)
 public:
  ph::SceneObject* plate = nullptr;
};
class skipaniml3 : public SkipScript<level3animation> {
  PH_COMPONENT(skipaniml3)
};
class skipaniml4 : public SkipScript<level4animation> {
  PH_COMPONENT(skipaniml4)
};
class skipaniml5 : public SkipScript<level5animation> {
  PH_COMPONENT(skipaniml5)
};
class skipanim6 : public SkipScript<level6animations> {
  PH_COMPONENT(skipanim6)
};
class skipanim7 : public SkipScript<level7animations> {
  PH_COMPONENT(skipanim7)
};
class skipanim8 : public SkipScript<level8animations> {
  PH_COMPONENT(skipanim8)
 public:
  ph::SceneObject* book = nullptr;
};
class skipanim9 : public SkipScript<level9animations> {
  PH_COMPONENT(skipanim9)
};
class skipanim10 : public SkipScript<level10animation> {
  PH_COMPONENT(skipanim10)
};
class skipanim11 : public SkipScript<level11animation> {
  PH_COMPONENT(skipanim11)
};
class skipanim12 : public SkipScript<level12animation> {
  PH_COMPONENT(skipanim12)
};
class skipanim13 : public SkipScript<Level13animation> {
  PH_COMPONENT(skipanim13)
};
class skipanim14 : public SkipScript<level14animation> {
  PH_COMPONENT(skipanim14)
};
class skipanim15 : public SkipScript<level15animation> {
  PH_COMPONENT(skipanim15)
};

}  // namespace game
