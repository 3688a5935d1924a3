/*
 * Creates autoreleased requests, returning null when allocation fails, and copies body bytes so
 * the caller's buffer need not outlive the call.
 */
#include "engine/network/HttpRequest.h"

namespace engine {
namespace network {

HttpRequest* HttpRequest::create() {
    auto* request = new (std::nothrow) HttpRequest();
    if (request) request->autorelease();
    return request;
}

void HttpRequest::setRequestData(const char* data, std::size_t size) {
    if (!data || size == 0) {
        data_.clear();
        return;
    }
    data_.assign(data, data + size);
}

}  // namespace network
}  // namespace engine
