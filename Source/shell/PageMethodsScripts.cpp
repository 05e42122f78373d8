/*
 * Builds the two scripts of the page bridge as strings. The bridge script is Qt's web channel
 * client followed by code that polls for the transport, then relays each well-formed call event to
 * the channel object and dispatches its result back with the call's id; the page script turns the
 * connect event into window methods whose promises those results resolve.
 */
#include "shell/PageMethodsScripts.h"

#include <QFile>

QString PageMethodsBridgeScript() {
    // Qt's channel client comes from the application's resources; when it cannot be read the
    // bridge script is empty, the connect event never fires and no page gets the methods.
    QFile client(":/qtwebchannel/qwebchannel.js");
    if (!client.open(QIODevice::ReadOnly))
        return {};
    // The transport comes once the pane trusts the page it committed, which
    // may be after this script started.
    return QString::fromUtf8(client.readAll()) + R"js(
;(function () {
  var tries = 0;
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
      if (++tries < 250) setTimeout(connect, 20);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var methods = channel.objects.external;
      document.addEventListener('zelvaro-call', function (event) {
        var call;
        try { call = JSON.parse(event.detail); } catch (e) { return; }
        if (!call || !Array.isArray(call.args) || typeof methods[call.method] !== 'function')
          return;
        methods[call.method].apply(methods, call.args.concat([function (result) {
          document.dispatchEvent(new CustomEvent('zelvaro-result',
            { detail: JSON.stringify({ id: call.id, result: result }) }));
        }]));
      });
      document.dispatchEvent(new CustomEvent('zelvaro-connect',
        { detail: JSON.stringify({ Version: methods.Version, SupportInfo: methods.SupportInfo }) }));
    });
  }
  connect();
})();
)js";
}

// Ids count up from 1 per page; a result event resolves and forgets the matching pending promise,
// and only the first connect event defines window.zelvaro. TaskOptions takes the element and the
// name and sends the name with the element's bounding rectangle.
QString PageMethodsPageScript() {
    return R"js(
(function () {
  var pending = {}, next = 1;
  function call(method, args) {
    return new Promise(function (resolve) {
      var id = next++;
      pending[id] = resolve;
      document.dispatchEvent(new CustomEvent('zelvaro-call',
        { detail: JSON.stringify({ id: id, method: method, args: args }) }));
    });
  }
  document.addEventListener('zelvaro-result', function (event) {
    var answer;
    try { answer = JSON.parse(event.detail); } catch (e) { return; }
    var resolve = pending[answer.id];
    delete pending[answer.id];
    if (resolve) resolve(answer.result);
  });
  document.addEventListener('zelvaro-connect', function (event) {
    if (window.zelvaro) return;
    var properties = JSON.parse(event.detail);
    var methods = {
      Version: String(properties.Version),
      SupportInfo: String(properties.SupportInfo),
      ShowHelp: function () { return call('ShowHelp', []); },
      Print: function () { return call('Print', []); },
      PageSetup: function () { return call('PageSetup', []); },
      NewMap: function (address) { return call('NewMap', [String(address)]); },
      NewTask: function () { return call('NewTask', []); },
      EditTask: function (name) { return call('EditTask', [String(name)]); },
      TaskOptions: function (element, name) {
        var r = element.getBoundingClientRect();
        return call('TaskOptions', [String(name), r.left, r.top, r.width, r.height]);
      }
    };
    window.zelvaro = methods;
    try { window.external = methods; } catch (e) {}
    document.dispatchEvent(new Event('zelvaroready'));
  });
})();
)js";
}
