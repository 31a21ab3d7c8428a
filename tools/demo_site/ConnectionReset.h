#pragma once

// Resets the TCP connection between 127.0.0.1:localPort and 127.0.0.1:remotePort of this process
// at once: the peer gets a reset and no answer. The socket stays open for its owner (the server
// library), whose writes then fail, so it closes it as it would any broken connection. False
// when no such connection was found.
bool ResetLoopbackConnection(int localPort, int remotePort);
