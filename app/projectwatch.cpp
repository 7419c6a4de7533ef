/*
 * Pairs the address comparison with a guard, since a replacement may reuse a freed address.
 */
#include "projectwatch.h"

#include "project.h"

ProjectWatch::ProjectWatch(Project *project)
    : m_guard(project)
    , m_project(project)
{
}

bool ProjectWatch::same(const Project *current) const
{
    return m_guard.alive() && current == m_project;
}
