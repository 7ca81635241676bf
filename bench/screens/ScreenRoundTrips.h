#pragma once

#include "ErpDatabase.h"

#include <QString>
#include <vector>

// What the actions of the statement screens cost over a long link: each action run on the real screens over a demo
// database on the PostgreSQL server, once on a direct session and once through the delaying proxy, which counts its
// round trips.
struct ScreenActionCost
{
    QString action;
    int goal = 0; // round trips at most
    long roundTrips = 0;
    double directMs = 0;
    double delayedMs = 0;
};

// The proxy holds every message delayMs in each way.
std::vector<ScreenActionCost> measureScreenActions(const erp::DatabaseUrl &server, int delayMs);
