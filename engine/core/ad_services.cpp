/*
 * Turns an advert's result into text, with "?" for a value outside the enum.
 */
#include "engine/core/ad_services.hpp"

namespace ph {

const char* to_string(AdResult result) {
  switch (result) {
    case AdResult::Failed:
      return "Failed";
    case AdResult::Skipped:
      return "Skipped";
    case AdResult::Finished:
      return "Finished";
  }
  return "?";
}

}  // namespace ph
