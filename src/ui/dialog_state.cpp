/*
 * One record for all callers, created on first call.
 */
#include "ui/dialog_state.h"

namespace halvren {

DialogState& AppDialogState() {
  static DialogState state;
  return state;
}

}  // namespace halvren
