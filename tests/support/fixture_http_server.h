// A small HTTP/1.1 server on 127.0.0.1 for tests of the search client: it serves the routes a
// test configures, one connection at a time, and records every request it receives.
#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vtest {

struct FixtureRoute {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // e.g. {"Location", "/moved"}
  bool silent = false;  // accept the request and never answer
  // 0 or more: answer with headers only, then send body again and again, waiting this many
  // milliseconds between sends, until the client goes or the server stops.
  int streamEveryMs = -1;
  // Milliseconds to wait after the request has come before the answer begins to go.
  int answerAfterMs = 0;
  // Announce a body twice as long as body, send body and hold the connection until the server
  // stops: a download stalled halfway.
  bool stallHalfway = false;
};

struct FixtureRequest {
  std::string line;    // "GET /search?format=xml&city=Paris HTTP/1.1"
  std::string target;  // "/search?format=xml&city=Paris"
  std::string path;    // "/search"
  std::string query;   // "format=xml&city=Paris", still encoded
  std::map<std::string, std::string> headers;  // names in lower case
  std::chrono::steady_clock::time_point received;  // when the request head had come
  // When the answer began to go: no client can have had the answer earlier. An answer that is
  // not streamed goes in one send, so its client cannot have finished reading it earlier either;
  // a time taken after the send could be later than the client's end.
  std::chrono::steady_clock::time_point answerStarted;
};

class FixtureHttpServer {
 public:
  // Listens on a free port of 127.0.0.1 at once; fails the test when it cannot.
  FixtureHttpServer();
  // Stops within a bounded time, closing every connection it still holds.
  ~FixtureHttpServer();
  FixtureHttpServer(const FixtureHttpServer&) = delete;
  FixtureHttpServer& operator=(const FixtureHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string BaseUrl() const;

  // The answer for a path (without the query), or for a whole target with its query
  // ("/search?format=xml&city=Paris"), which wins over its path. Unknown paths answer 404.
  void Serve(const std::string& pathOrTarget, const FixtureRoute& route);
  std::vector<FixtureRequest> Requests() const;

 private:
  void Run();
  void HandleConnection(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, FixtureRoute> routes_;
  std::vector<FixtureRequest> requests_;
  std::vector<int> heldConnections_;  // of silent routes, closed at the end
  std::thread thread_;
};

// A port of 127.0.0.1 that is taken but not listened on, so that connecting is refused.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }
  std::string BaseUrl() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The name=value pairs of a query, split at "&" and the first "=", still encoded.
std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& query);
// A query value with its %XX escapes undone.
std::string PercentDecoded(const std::string& text);

}  // namespace vtest
