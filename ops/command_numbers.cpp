// Refusing a command's numbers that no geometry can take.
#include "ops/command_numbers.h"

#include <cmath>

#include "core/hooks.h"

bool command_numbers_finite(const char *command, std::initializer_list<command_number> numbers)
{
    for (const command_number &n : numbers)
        if (!std::isfinite(n.value)) {
            display_message("%s: %s must be a finite number, not %g", command, n.name, (double)n.value);
            return false;
        }
    return true;
}
