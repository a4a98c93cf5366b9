#pragma once
/// The model library: records, declarations and the model container.

#include "model/container.h"
#include "model/declarations.h"
#include "model/records.h"
