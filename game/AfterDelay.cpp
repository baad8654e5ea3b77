/*
 * Hangs the callback on the Finished event of a delay task, ignoring the bool that event passes.
 */
#include "game/AfterDelay.h"

#include "frame/Task.h"
#include "frame/Utils.h"
#include "game/Constant.h"

void AfterDelay(float seconds, std::function<void()> then) {
    Frame::Task(Frame::Utils::Delay(seconds), Constant::tweenID.TweenID_Game, true).Finished() +=
        [then = std::move(then)](bool) { then(); };
}
