#pragma once
// The server-load delay: waits until PageDelay milliseconds have passed
// since the download layer's last download ended, and counts the time in
// timer. Only for pages not read from local files and only while crawling;
// Stop does not end it. On the user-interface thread it handles pending
// events meanwhile.
class CPage;
class CPerfTimer;
class IBrowserControl;

void WaitBetweenPages(const CPage& page, const IBrowserControl& browser, CPerfTimer& timer);
