/*
 * Defines the virtual destructor out of line, for deleting derived values through the base.
 */
#include "documentvalue.h"

DocumentValue::~DocumentValue() = default;
