/*
 * Holds one reference to the request from construction to destruction, so the pointer stays valid;
 * null is accepted.
 */
#include "engine/network/HttpResponse.h"

#include "engine/network/HttpRequest.h"

namespace engine {
namespace network {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

}  // namespace network
}  // namespace engine
