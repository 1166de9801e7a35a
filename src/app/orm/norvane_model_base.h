#pragma once

// Common base of the database definition and the table providers.
class NorvaneModelBase
{
public:
    virtual ~NorvaneModelBase() = default;
};
