// What the VRML 1.0 parser and its description database share.
#pragma once

#include <string>

#include "formats/vrml1/wrl_parse.h"

// The number of a field type's name, WRL_UNKNOWN_TYPE for another word.
int type_number(const std::string &name);
void wrl_desc_free(wrl_node_desc *d);
// Same type name, same number of fields, and each field of one has a field
// of the same type and name in the other.
bool wrl_desc_equal(const wrl_node_desc *a, const wrl_node_desc *b);
