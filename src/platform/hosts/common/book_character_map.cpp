#include "platform/hosts/common/book_character_map.h"

#include "platform/hosts/common/character_map.h"

namespace folian {

bool apply_book_character_map(int /*directoryFd*/, CharacterMap& /*map*/) {
  return false;
}

}  // namespace folian
