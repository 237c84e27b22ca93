// The host program allocates through jemalloc, as a 3D application brings its own allocator.
// A large scene holds hundreds of megabytes in small blocks: backed by huge pages they cost a
// fraction of the page faults and address translations of ordinary pages.
extern "C" {
// Read by jemalloc when it starts; the program's own definition takes the place of its default.
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always";
}
