#include "serialline.h"

namespace modb_lib {

SerialLine::~SerialLine() = default;

} // namespace modb_lib
