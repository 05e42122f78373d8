#pragma once
// The server-load delay: waits until PageDelay milliseconds have passed
// since the last download ended. Only for pages not read from local files and
// only while crawling; Stop does not end it. On the user-interface thread
// it handles pending events meanwhile.
class CPage;

void WaitBetweenPages(const CPage& page);
