#pragma once
/// String wrappers of FLTK dialogs, widgets and drawing, with a terminal
/// fallback on machines without an X display.
///
/// One header per concern; this one includes them all.

#include "ui/dialogs.h"
#include "ui/wait_form.h"
#include "ui/widgets.h"
