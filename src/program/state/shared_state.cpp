/*
 * Defines the program's one shared record and its status-line setter.
 */
#include "state/shared_state.h"

SharedState shared;

void SetStatusLine(const std::string& text) {
  shared.statusLine = text.substr(0, 70);
  shared.statusLine.resize(70, ' ');
}
