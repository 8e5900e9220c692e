#pragma once

// Hands every lower folder the implementations it reaches through its hooks:
// the log backup, the settings store, the default-home mover, the start-up
// and login states of the tasks, the login's device ID, the address book's user directory, the look-ups of event
// headers and the database's commit follow-ups. Called once at start, after
// the application object and the switch board exist and before anything
// else runs; the tests call it from their entry as well.
class CLayerHooks
{
public:
    static void registerAll();
};
