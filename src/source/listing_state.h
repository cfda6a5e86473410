#pragma once

#include <cstdint>

namespace hdas {

// What the listing directives ask of the listing: set by #LIST, #NOLIST and #EJECT, read
// by the listing. Each pass starts it afresh.
struct ListingState {
  bool nolist_active = false;  // #NOLIST is in force
  // The #EJECT lines met so far: the listing breaks the page after the next line it
  // lists whenever this has grown since its last page break.
  std::uint32_t eject_count = 0;
};

}  // namespace hdas
