#include "app/automation.h"

#include <cstdlib>
#include <string>

namespace hshield::app {

void removeInspectorVariables() {
  // unsetenv removes every copy of a name, also from an environment built by hand.
  for (const std::string_view variable : kInspectorVariables)
    unsetenv(std::string(variable).c_str());
}

}  // namespace hshield::app
