/*
 * Passes the button press on to the opening's skipfun, and does nothing while skip is not set.
 */
#include "game/findobjects/skipfindobject.hpp"

#include "engine/scene_files/type_builder.hpp"
#include "game/findobjects/findobjectstarting.hpp"

namespace game {

PH_DESCRIBE_TYPE(skipfindobject) {
  t.field("skip", &skipfindobject::skip);
  t.op("skipbtnfun", &skipfindobject::skipbtnfun);
}

void skipfindobject::skipbtnfun() {
  if (skip) skip->skipfun();
}

}  // namespace game
