#pragma once

#include <QString>

#include "text/Text.h"

// The display edge: GBK texts become Unicode only where a widget shows them, and what the user
// typed becomes GBK when the workflows read it.
QString DisplayString(const Text& gbk);
Text TextFromDisplay(const QString& shown);
