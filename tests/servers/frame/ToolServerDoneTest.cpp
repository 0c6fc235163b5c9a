// The Done every tool server hands on to (ServerDone): the owned members named go in the order
// given, then the record.

#include "servers/frame/ToolServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An owned member that notes its name when deleted.
struct DoneOwned {
    std::string* log;
    char name;
    ~DoneOwned() { *log += name; }
};

struct DoneBase {
    DoneOwned* tool = nullptr;
};

// A record with a member of its base, as the records of the server families have.
struct DoneRecord : DoneBase {
    DoneOwned* snap = nullptr;
    DoneOwned* primary = nullptr;
    DoneOwned* unused = nullptr; // not named: stays
    std::string* log = nullptr;
    ~DoneRecord() { *log += '|'; }
};

} // namespace

TEST(ToolServerDone, DeletesTheNamedMembersInOrderThenTheRecord) {
    std::string log;
    DoneOwned unused{&log, 'u'};
    auto* d = new DoneRecord{};
    d->log = &log;
    d->tool = new DoneOwned{&log, 't'};
    d->snap = new DoneOwned{&log, 's'};
    d->primary = new DoneOwned{&log, 'p'};
    d->unused = &unused;
    ServerDone<DoneRecord>(d, &DoneRecord::tool, &DoneRecord::snap, &DoneRecord::primary);
    EXPECT_EQ(log, "tsp|");
    // Another order is kept as given; a null member is skipped.
    auto* e = new DoneRecord{};
    e->log = &log;
    e->tool = new DoneOwned{&log, 't'};
    e->primary = new DoneOwned{&log, 'p'};
    log.clear();
    ServerDone<DoneRecord>(e, &DoneRecord::primary, &DoneRecord::snap, &DoneRecord::tool);
    EXPECT_EQ(log, "pt|");
}
