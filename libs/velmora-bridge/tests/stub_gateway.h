// A stand-in for the gateway on 127.0.0.1 and a random port: canned answers for the model
// list and the chat, optional delays, and a record of every request it saw.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora_core::testing {

struct SeenRequest {
  std::string method;
  std::string path;
  std::string content_type;
  std::string body;
};

struct CannedAnswer {
  CannedAnswer() = default;
  CannedAnswer(int status, std::string body, std::chrono::milliseconds delay = {}, std::string location = {})
      : status(status), body(std::move(body)), delay(delay), location(std::move(location)) {}

  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};
  std::string location;  // sent as Location when not empty
};

class StubGateway {
 public:
  explicit StubGateway(std::string host = "127.0.0.1") : host_(std::move(host)) {
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      CannedAnswer answer;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({request.method, request.path, request.get_header_value("Content-Type"), request.body});
        auto found = answers_.find(request.path);
        if (found == answers_.end()) {
          response.status = 404;
          return;
        }
        answer = found->second;
      }
      if (answer.delay.count() > 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait_for(lock, answer.delay, [this] { return stopping_; });
      }
      response.status = answer.status;
      if (!answer.location.empty()) response.set_header("Location", answer.location);
      response.set_content(answer.body, "application/json");
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    port_ = server_.bind_to_any_port(host_);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that is already running.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~StubGateway() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  StubGateway(const StubGateway&) = delete;
  StubGateway& operator=(const StubGateway&) = delete;

  void answer(const std::string& path, CannedAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
  }
  void answer_models(const std::string& body) { answer("/v1/models", {200, body}); }
  void answer_chat(const std::string& body) { answer("/v1/chat/completions", {200, body}); }

  std::vector<SeenRequest> seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

  int port() const { return port_; }
  // "http://{host}:{port}".
  std::string url() const { return "http://" + host_ + ":" + std::to_string(port_); }

 private:
  std::string host_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::map<std::string, CannedAnswer> answers_;
  std::vector<SeenRequest> seen_;
};

// A port on 127.0.0.1 that nothing listens on (just released by a server).
inline int closed_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

inline std::string chat_reply(const std::string& content_json) {
  return R"({"choices":[{"message":{"role":"assistant","content":)" + content_json + "}}]}";
}

}  // namespace velmora_core::testing
