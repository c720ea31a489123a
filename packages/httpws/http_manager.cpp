#include "packages/httpws/http_manager.h"

#include <atomic>

#include "packages/httpws/http_worker.h"

namespace httpws {
namespace {
std::atomic<std::int64_t> g_connectTimeoutMs{20000};
std::atomic<std::int64_t> g_requestTimeoutMs{60000};
}  // namespace

void HTTPManager::Setup() { HttpWorker::Instance(); }

std::shared_ptr<HTTPRequest> HTTPManager::SendRequest(const std::shared_ptr<HTTPRequest>& request) {
    return request ? request->Send() : nullptr;
}

std::chrono::milliseconds HTTPManager::ConnectTimeout() { return std::chrono::milliseconds(g_connectTimeoutMs.load()); }
void HTTPManager::SetConnectTimeout(std::chrono::milliseconds value) { g_connectTimeoutMs = value.count(); }
std::chrono::milliseconds HTTPManager::RequestTimeout() { return std::chrono::milliseconds(g_requestTimeoutMs.load()); }
void HTTPManager::SetRequestTimeout(std::chrono::milliseconds value) { g_requestTimeoutMs = value.count(); }

std::size_t HTTPManager::RunningTransfers() { return HttpWorker::Instance().Running(); }

}  // namespace httpws
