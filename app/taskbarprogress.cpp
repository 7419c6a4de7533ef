/*
 * Holds one factory for the whole program; create() answers null without one.
 */
#include "taskbarprogress.h"

namespace {
TaskbarProgress::Factory s_factory = nullptr;
}

void TaskbarProgress::setFactory(Factory factory)
{
    s_factory = factory;
}

TaskbarProgress *TaskbarProgress::create()
{
    return s_factory ? s_factory() : nullptr;
}
