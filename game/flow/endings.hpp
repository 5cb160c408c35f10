#pragma once
// The stage endings: when the player reaches the exit, the teacher meets the
// prank; then the stage-complete panel shows and the next stage unlocks. Each
// stage has its ending class; what every ending does is its story file,
// scenes/stories/stageN/ending.json.
#include "engine/core/routine.hpp"
#include "game/flow/sequence.hpp"

namespace game {

class UISCRIPT;

class EndingScript : public SequenceScript {
 public:
  ph::SceneObject* chara = nullptr;
  ph::SceneObject* target = nullptr;
  UISCRIPT* ui = nullptr;
  ph::SceneObject* Enemy = nullptr;

  // The ending starts when its object is switched on by the exit: the
  // teacher's AI goes, the scene plays.
  void start() override;
  // The last step: the adverts, the stage-complete panel, the next stage's key.
  void finish();
  const char* story_name() const override { return "ending"; }

 protected:
  ph::Routine dela() { return play_story(); }
  void finished() override { finish(); }
};

#define PH_ENDING(Name, Stage) \
  PH_COMPONENT(Name)           \
  int stage() const override { \
    return Stage;              \
  }                            \
                               \
 public:

class level1khtamanimation : public EndingScript {
  PH_ENDING(level1khtamanimation, 1)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* trap = nullptr;
};
class level2khatamanimation : public EndingScript {
  PH_ENDING(level2khatamanimation, 2)
  ph::SceneObject* toast = nullptr;
  ph::SceneObject* eatsound = nullptr;
  ph::SceneObject* burningsound = nullptr;
};
class level3khatamanimation : public EndingScript {
  PH_ENDING(level3khatamanimation, 3)
};
class level4khatamanimation : public EndingScript {
  PH_ENDING(level4khatamanimation, 4)
};
class level5khaatamanimation : public EndingScript {
  PH_ENDING(level5khaatamanimation, 5)
};
class level6khtamanimation : public EndingScript {
  PH_ENDING(level6khtamanimation, 6)
  ph::SceneObject* granny = nullptr;
};
class level7khtamanimation : public EndingScript {
  PH_ENDING(level7khtamanimation, 7)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* p1 = nullptr;
};
class level8khtamanimation : public EndingScript {
  PH_ENDING(level8khtamanimation, 8)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* trap = nullptr;
};
class level9khtamanimation : public EndingScript {
  PH_ENDING(level9khtamanimation, 9)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* trap = nullptr;
};
class level10khtamanimation : public EndingScript {
  PH_ENDING(level10khtamanimation, 10)
  ph::SceneObject* granny = nullptr;
};
class level11khtamanimation : public EndingScript {
  PH_ENDING(level11khtamanimation, 11)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* trap = nullptr;
};
class level12khtamanimation : public EndingScript {
  PH_ENDING(level12khtamanimation, 12)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* p1 = nullptr;
};
class level13khtamanimation : public EndingScript {
  PH_ENDING(level13khtamanimation, 13)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* p1 = nullptr;
  ph::SceneObject* p2 = nullptr;
};
class level14khtamanimation : public EndingScript {
  PH_ENDING(level14khtamanimation, 14)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* rat = nullptr;
};
class level15khtamanimation : public EndingScript {
  PH_ENDING(level15khtamanimation, 15)
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* hive = nullptr;
};
#undef PH_ENDING

}  // namespace game
