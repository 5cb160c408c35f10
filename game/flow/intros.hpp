#pragma once
// The stage intros: a short scripted scene after the objective panel,
// watched through the intro's own camera, then the hand-over to play. Each
// stage has its intro class and its skip-button class; the steps of every
// intro are a table (intros.cpp).
#include "engine/core/routine.hpp"
#include "game/flow/sequence.hpp"

namespace game {

class IntroScript : public SequenceScript {
 public:
  ph::SceneObject* Level1 = nullptr;
  ph::SceneObject* Gameplay1minmap = nullptr;
  ph::SceneObject* Gameplayuicanvas = nullptr;
  ph::SceneObject* Gameplayui = nullptr;
  ph::SceneObject* Gameplaycamera = nullptr;
  ph::SceneObject* Enemy = nullptr;
  ph::SceneObject* fcanvas = nullptr;
  ph::SceneObject* energybar = nullptr;

  // The intro starts when its root is switched on.
  void start() override { start_routine(Delay()); }
  // The hand-over to play; every action sets a state, so running it twice is harmless.
  virtual void skipfun();

 protected:
  virtual ph::Routine Delay() = 0;
};

#define PH_INTRO(Name) \
  PH_COMPONENT(Name)   \
                       \
 protected:            \
  ph::Routine Delay() override;

class level1animation : public IntroScript {
  PH_INTRO(level1animation)
 public:
  ph::SceneObject* akhbar = nullptr;
  ph::SceneObject* news = nullptr;
  ph::SceneObject* steps1 = nullptr;
  void skipfun() override;
};
class level2animation : public IntroScript {
  PH_INTRO(level2animation)
 public:
  ph::SceneObject* plate1 = nullptr;
  ph::SceneObject* plate2 = nullptr;
  ph::SceneObject* plate3 = nullptr;
};
class level3animation : public IntroScript {
  PH_INTRO(level3animation)
 public:
  ph::SceneObject* target = nullptr;
  ph::SceneObject* chara = nullptr;
};
class level4animation : public IntroScript {
  PH_INTRO(level4animation)
 public:
  ph::SceneObject* makeoversound = nullptr;
};
class level5animation : public IntroScript {
  PH_INTRO(level5animation)
};
class level6animations : public IntroScript {
  PH_INTRO(level6animations)
};
class level7animations : public IntroScript {
  PH_INTRO(level7animations)
};
class level8animations : public IntroScript {
  PH_INTRO(level8animations)
 public:
  ph::SceneObject* akhbar = nullptr;
  ph::SceneObject* news = nullptr;
};
class level9animations : public IntroScript {
  PH_INTRO(level9animations)
};
class level10animation : public IntroScript {
  PH_INTRO(level10animation)
};
class level11animation : public IntroScript {
  PH_INTRO(level11animation)
};
class level12animation : public IntroScript {
  PH_INTRO(level12animation)
};
class Level13animation : public IntroScript {
  PH_INTRO(Level13animation)
};
class level14animation : public IntroScript {
  PH_INTRO(level14animation)
};
class level15animation : public IntroScript {
  PH_INTRO(level15animation)
 public:
  ph::SceneObject* box = nullptr;
};
#undef PH_INTRO

// The intro's skip button: the hand-over at once.
template <class Intro>
class SkipScript : public ph::Script {
 public:
  Intro* skip = nullptr;
  void skipbtnfun() {
    if (skip) skip->skipfun();
    after_skip();
  }

 protected:
  virtual void after_skip() {}
};

class skipanim : public SkipScript<level1animation> {
  PH_COMPONENT(skipanim)
};
class skipaniml2 : public SkipScript<level2animation> {
  PH_COMPONENT(skipaniml2)
 public:
  ph::SceneObject* plate = nullptr;

 protected:
  void after_skip() override;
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

 protected:
  void after_skip() override;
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
