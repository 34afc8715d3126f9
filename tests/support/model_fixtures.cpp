// Shared helpers for the unit tests live here as they are needed.
#include "support/model_fixtures.h"
