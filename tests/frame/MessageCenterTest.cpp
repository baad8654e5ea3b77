/*
 * Checks how MessageCenter stores posted messages, counts their delays down and hands them to
 * receivers. Recorder receivers write "name:type" into one log owned by the fixture, so a single
 * comparison shows who got what and in which order. Tests call handle_message directly when only
 * the order matters, and step the world when time has to pass.
 */
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "frame/GameSystem.h"
#include "frame/MessageCenter.h"

using namespace Frame;
using frametest::Dt;

namespace {

// The default time of 0 makes a message due at the first step after it is posted.
std::shared_ptr<s_message> Make(const std::string& type, float time = 0) {
    auto m = std::make_shared<s_message>();
    m->m_type = type;
    m->time = time;
    return m;
}

// Holds the log by reference, so the log must outlive it; the fixture's member does. The entry is
// written before the hook runs, so whatever the hook posts or counts comes after the receiver's
// own line.
class Recorder : public IMessage {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void message(const std::shared_ptr<s_message>& m) override {
        log.push_back(name + ":" + m->m_type);
        if (onMessage) onMessage(m);
    }
    std::function<void(const std::shared_ptr<s_message>&)> onMessage;

private:
    std::string name;
    std::vector<std::string>& log;
};

class MessageCenterTest : public frametest::FrameTest {
protected:
    // Fetched while the fixture is built, after the base class has been constructed, so the center
    // exists before a test body posts or registers.
    MessageCenter& center = *MessageCenter::Instance();
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(MessageCenterTest, DeliversAtTheNextStepToEveryReceiverInRegistrationOrder) {
    Recorder first("1", log), second("2", log);
    center.add_handle(&first);
    center.add_handle(&second);
    center.add_message(Make("A"));
    center.add_message(Make("B"));
    EXPECT_TRUE(log.empty()) << "posting never delivers at once";
    center.handle_message();
    // Messages form the outer loop and receivers the inner one: A reaches both before B reaches
    // either.
    EXPECT_EQ(log, (Log{"1:A", "2:A", "1:B", "2:B"}));
    log.clear();
    center.handle_message();
    EXPECT_TRUE(log.empty()) << "a delivered message is no longer held";
}

TEST_F(MessageCenterTest, TheCenterStepsItselfEveryFrame) {
    Recorder r("r", log);
    center.add_handle(&r);
    // The trailing blank belongs to the type and must reach the receiver unchanged.
    GameSystem::SendMessage("Run ");
    world.Step(Dt);
    EXPECT_EQ(log, (Log{"r:Run "}));
}

TEST_F(MessageCenterTest, NoneAndDuplicatesAreIgnored) {
    Recorder r("r", log);
    center.add_handle(nullptr);
    center.add_handle(&r);
    center.add_handle(&r);
    center.add_message(nullptr);
    center.add_message(Make("A"));
    center.handle_message();
    EXPECT_EQ(log, (Log{"r:A"}));
}

TEST_F(MessageCenterTest, EveryReceiverGetsTheSameObject) {
    std::vector<s_message*> seen;
    Recorder a("a", log), b("b", log);
    a.onMessage = [&](const std::shared_ptr<s_message>& m) { seen.push_back(m.get()); };
    // The copied function still refers to the same vector, so both receivers add to one list.
    b.onMessage = a.onMessage;
    center.add_handle(&a);
    center.add_handle(&b);
    auto m = Make("A");
    m->m_site = 7;
    center.add_message(m);
    center.handle_message();
    ASSERT_EQ(seen.size(), 2u);
    // Compares addresses, so a copy with equal fields would fail. A change made by one receiver is
    // therefore visible to the next.
    EXPECT_EQ(seen[0], m.get());
    EXPECT_EQ(seen[1], m.get());
}

TEST_F(MessageCenterTest, APostFromAReceiverWaitsForTheNextStep) {
    Recorder first("1", log), second("2", log);
    first.onMessage = [&](const std::shared_ptr<s_message>& m) {
        // The test for "A" keeps the echo from posting another echo when it is delivered in turn.
        if (m->m_type == "A") center.add_message(Make("echo"));
    };
    center.add_handle(&first);
    center.add_handle(&second);
    center.add_message(Make("A"));
    center.add_message(Make("B"));
    center.handle_message();
    EXPECT_EQ(log, (Log{"1:A", "2:A", "1:B", "2:B"}));
    log.clear();
    center.handle_message();
    EXPECT_EQ(log, (Log{"1:echo", "2:echo"}));
}

TEST_F(MessageCenterTest, RemovedAndDestroyedReceiversGetNothing) {
    Recorder kept("kept", log), removed("removed", log);
    auto gone = std::make_unique<Recorder>("gone", log);
    center.add_handle(&removed);
    center.add_handle(gone.get());
    center.add_handle(&kept);
    center.remove_handle(&removed);
    Recorder stranger("stranger", log);
    // Removing a receiver that was never added must leave the others registered.
    center.remove_handle(&stranger);
    // Destroyed without remove_handle, so the center must not call through the pointer it was
    // given.
    gone.reset();
    center.add_message(Make("A"));
    center.handle_message();
    EXPECT_EQ(log, (Log{"kept:A"}));
}

TEST_F(MessageCenterTest, WithNoReceiversAMessageIsDropped) {
    center.add_message(Make("A"));
    center.handle_message();
    EXPECT_EQ(center.get_message_num("A"), 0);
    Recorder late("late", log);
    center.add_handle(&late);
    center.handle_message();
    EXPECT_TRUE(log.empty());
}

TEST_F(MessageCenterTest, ADelayedMessageCountsDownThenGoesOutOneStepLater) {
    Recorder r("r", log);
    center.add_handle(&r);
    center.add_message(Make("later", 0.5f));
    // A posted message is not counted until a step has taken it in, which is why the same query
    // gives 1 inside the loop below.
    EXPECT_EQ(center.get_message_num("later"), 0) << "still pending";
    // The steps that count the time down, in the center's own single precision.
    int countdown = 0;
    // About 30 steps make up 0.5 seconds, but repeated float subtraction can leave a tiny positive
    // rest and need one more. Replaying the subtraction gives the exact number without hard-coding
    // either.
    for (float t = 0.5f; t > 0; t -= Dt) ++countdown;
    ASSERT_GE(countdown, 30);
    ASSERT_LE(countdown, 31);
    for (int i = 0; i < countdown; ++i) {
        world.Step(Dt);
        ASSERT_TRUE(log.empty()) << "delivered early, at step " << i + 1;
        EXPECT_EQ(center.get_message_num("later"), 1);
    }
    // The step that brings the time to zero or below does not deliver; the one after it does.
    world.Step(Dt);
    EXPECT_EQ(log, (Log{"r:later"}));
    EXPECT_EQ(center.get_message_num("later"), 0);
}

TEST_F(MessageCenterTest, DueMessagesOvertakeWaitingOnesButKeepTheirOrder) {
    Recorder r("r", log);
    center.add_handle(&r);
    // Three steps bring this time below zero and the fourth delivers it. A goes out in the first
    // step and B in the second, although B was posted later than this one.
    center.add_message(Make("slow", 2 * Dt + 0.001f));
    center.add_message(Make("A"));
    world.Step(Dt);
    center.add_message(Make("B"));
    world.Step(Dt);
    world.Step(Dt);
    world.Step(Dt);
    EXPECT_EQ(log, (Log{"r:A", "r:B", "r:slow"}));
}

TEST_F(MessageCenterTest, CountsOnlyExactTypes) {
    center.add_message(Make("Run ", 1));
    center.add_message(Make("Run", 1));
    center.add_message(Make("Run ", 1));
    // One step moves the messages to where they are counted, and their time of 1 keeps them from
    // going out in it.
    center.handle_message();
    EXPECT_EQ(center.get_message_num("Run "), 2);
    EXPECT_EQ(center.get_message_num("Run"), 1);
    EXPECT_EQ(center.get_message_num("run "), 0);
}

TEST_F(MessageCenterTest, ATimeThatIsNotANumberNeverComesDue) {
    Recorder r("r", log);
    center.add_handle(&r);
    // Subtracting from NaN gives NaN, and comparing it with zero is false, so the countdown never
    // ends and the message stays held.
    center.add_message(Make("nan", std::numeric_limits<float>::quiet_NaN()));
    Steps(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(center.get_message_num("nan"), 1);
}

TEST_F(MessageCenterTest, AReceiverCountingDuringDeliverySeesTheListAsWalked) {
    Recorder r("r", log);
    std::vector<int> counts;
    // Counts from inside the delivery, when the message being delivered has already left the list.
    // That gives 2 for the first x and 1 for the second, when only the delayed one remains.
    r.onMessage = [&](const std::shared_ptr<s_message>&) { counts.push_back(center.get_message_num("x")); };
    center.add_handle(&r);
    // Taken in by a step of its own, so that an undue message of another type already sits at the
    // front when the x messages arrive.
    center.add_message(Make("wait", 1));
    center.handle_message();
    center.add_message(Make("x"));
    center.add_message(Make("x"));
    center.add_message(Make("x", 1));
    center.handle_message();
    // While the first x goes out, the second and the delayed one are still held.
    EXPECT_EQ(counts, (std::vector<int>{2, 1}));
}

} // namespace
