#include "Utils/QVUtils.h"

#include <ctime>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace QVUtils {

long TimeUtil::_diffTimeFromServer = 0;

long TimeUtil::getNow() { return static_cast<long>(std::time(nullptr)) + _diffTimeFromServer; }

std::string Util::createUUID() {
    boost::uuids::random_generator generator;  // seeded from system entropy for each identifier
    return boost::uuids::to_string(generator());
}

}  // namespace QVUtils
