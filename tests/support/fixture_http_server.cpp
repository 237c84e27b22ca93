/*
 * Runs a one-thread HTTP server on the loopback address for tests. The constructor binds a free
 * port and starts Run, which polls the listening socket and handles each accepted connection to
 * its end before accepting the next. HandleConnection reads and parses the request head, then
 * records it and looks up its route under mutex_, which Serve and Requests also take from the
 * test's thread. The destructor sets stop_, which every poll loop rechecks within kPollMs, joins
 * the thread and only then closes held connections.
 */
#include "support/fixture_http_server.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

namespace vtest {

namespace {

// Poll timeout in milliseconds; it bounds how long the accept and read loops take to notice stop_.
constexpr int kPollMs = 50;
// A client gets this long to send its request head before the connection is dropped.
constexpr auto kRequestDeadline = std::chrono::seconds(5);

// A TCP socket bound to 127.0.0.1 on a free port; -1 on failure.
int BindLoopback(int* port) {
  // SOCK_CLOEXEC keeps the socket out of programs the tests start.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname then reads back which one.
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

std::string Lower(std::string s) {
  // Passing through unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trimmed(const std::string& s) {
  // Also cuts the \r that getline leaves from each CRLF line; an all-blank string becomes empty.
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The request head up to its blank line, or less when the client stops sending.
std::string ReadHead(int fd, const std::atomic<bool>& stop) {
  std::string head;
  const auto deadline = std::chrono::steady_clock::now() + kRequestDeadline;
  // Ends at the blank line closing the head, on stop_, or after kRequestDeadline, whichever comes
  // first.
  while (head.find("\r\n\r\n") == std::string::npos && !stop && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    // 0 means the client closed its side; what has come so far is returned.
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  return head;
}

FixtureRequest ParseHead(const std::string& head) {
  FixtureRequest request;
  std::istringstream lines(head);
  std::getline(lines, request.line);
  request.line = Trimmed(request.line);
  const std::size_t space1 = request.line.find(' ');
  const std::size_t space2 = request.line.rfind(' ');
  // The target lies between the first and last space: "GET /a?b HTTP/1.1" gives "/a?b"; a line
  // with fewer than two spaces leaves target empty.
  if (space1 != std::string::npos && space2 > space1) request.target = request.line.substr(space1 + 1, space2 - space1 - 1);
  const std::size_t mark = request.target.find('?');
  // With no '?', mark is npos, so path is the whole target and query stays empty.
  request.path = request.target.substr(0, mark);
  if (mark != std::string::npos) request.query = request.target.substr(mark + 1);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Lines without a colon are skipped; a repeated header name keeps its last value.
    request.headers[Lower(Trimmed(line.substr(0, colon)))] = Trimmed(line.substr(colon + 1));
  }
  return request;
}

// False when the client has gone.
bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a send to a closed connection fail instead of raising SIGPIPE in the test
    // process.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Response(const FixtureRoute& route) {
  std::ostringstream out;
  const bool streamed = route.streamEveryMs >= 0;
  out << "HTTP/1.1 " << route.status << " Fixture\r\n";
  out << "Content-Type: text/xml; charset=UTF-8\r\n";
  // A streamed answer has no length and ends with the connection; a stalled one announces twice
  // the body, so a 10-byte body is announced as 20.
  if (!streamed) out << "Content-Length: " << route.body.size() * (route.stallHalfway ? 2 : 1) << "\r\n";
  out << "Connection: close\r\n";
  for (const auto& header : route.headers) out << header.first << ": " << header.second << "\r\n";
  out << "\r\n";
  if (!streamed) out << route.body;
  return out.str();
}

}  // namespace

FixtureHttpServer::FixtureHttpServer() {
  listenFd_ = BindLoopback(&port_);
  if (listenFd_ < 0 || ::listen(listenFd_, 16) != 0) {
    ADD_FAILURE() << "the fixture server cannot listen on 127.0.0.1";
    return;
  }
  // The thread starts only after listening worked, so the destructor's joinable check covers the
  // failure path.
  thread_ = std::thread([this] { Run(); });
}

FixtureHttpServer::~FixtureHttpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // Closed only after join, because the server thread appends to heldConnections_ without the
  // mutex.
  for (int fd : heldConnections_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string FixtureHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FixtureHttpServer::Serve(const std::string& pathOrTarget, const FixtureRoute& route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[pathOrTarget] = route;
}

std::vector<FixtureRequest> FixtureHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void FixtureHttpServer::Run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) HandleConnection(fd);
  }
}

void FixtureHttpServer::HandleConnection(int fd) {
  const std::string head = ReadHead(fd, stop_);
  // Nothing came before the deadline or stop: the connection is dropped and no request is
  // recorded.
  if (head.empty()) {
    ::close(fd);
    return;
  }
  FixtureRequest request = ParseHead(head);
  request.received = std::chrono::steady_clock::now();
  // Answer for an unmatched request: 404 with "not found", sent at once with its length.
  FixtureRoute route{404, "not found", {}, false};
  std::size_t index = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Position of this record, kept to set answerStarted later; only this thread appends, so it
    // stays valid.
    index = requests_.size();
    requests_.push_back(request);
    auto found = routes_.find(request.target);
    // The full target is tried first, so a route for "/search?city=Paris" wins over one for
    // "/search".
    if (found == routes_.end()) found = routes_.find(request.path);
    if (found != routes_.end()) route = found->second;
  }
  if (route.silent) {
    heldConnections_.push_back(fd);  // only this thread and the destructor, after join, touch it
    return;
  }
  if (route.answerAfterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(route.answerAfterMs));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken after any answerAfterMs delay and just before the send.
    requests_[index].answerStarted = std::chrono::steady_clock::now();
  }
  bool open = SendAll(fd, Response(route));
  if (open && route.stallHalfway) {
    heldConnections_.push_back(fd);
    return;
  }
  // Repeats the body until a send fails or stop_ is set; each sleep can delay the destructor's
  // join by up to streamEveryMs.
  while (open && route.streamEveryMs >= 0 && !stop_) {
    open = SendAll(fd, route.body);
    std::this_thread::sleep_for(std::chrono::milliseconds(route.streamEveryMs));
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

RefusingPort::RefusingPort() {
  fd_ = BindLoopback(&port_);
  if (fd_ < 0) ADD_FAILURE() << "no free port on 127.0.0.1";
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RefusingPort::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  // The <= visits a trailing empty part; empty parts, as in "a=1&&b", are skipped.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    const std::size_t eq = part.find('=');
    if (!part.empty()) {
      // Split at the first '=' only: "a=b=c" gives ("a","b=c"), and "flag" gives ("flag","").
      pairs.emplace_back(part.substr(0, eq), eq == std::string::npos ? std::string() : part.substr(eq + 1));
    }
    start = end + 1;
  }
  return pairs;
}

std::string PercentDecoded(const std::string& text) {
  int length = 0;
  // The length comes back separately, so bytes such as a decoded %00 are kept.
  char* decoded = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
  if (!decoded) return std::string();
  std::string out(decoded, static_cast<std::size_t>(length));
  curl_free(decoded);
  return out;
}

}  // namespace vtest
