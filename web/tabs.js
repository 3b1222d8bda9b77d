// One KYVO per browser profile, so that no tab loses what another saves: the tab that runs it
// holds a Web Lock on its folder. Another tab waits for the lock (and starts once the first tab
// closes), and offers to take KYVO over: the tab holding it then stores what it has under way,
// stores nothing more and says it has stopped, and the lock is taken from it.
'use strict';

const Tabs = (() => {
  const Lock = 'kyvo-folder';
  const Patience = 3000;  // ms for the holder to stop before the lock is taken from it anyway
  const Moment = 300;     // ms a reload may keep the lock held by the page it replaces
  const channel = typeof BroadcastChannel == 'function' ? new BroadcastChannel('kyvo') : null;
  let release = null;  // lets the lock go while this tab holds it
  let hooks = null;    // the page's: title(), stop() and lost()
  let stopped = null;  // the take-over under way: the holder said it stopped
  let heard = null;    // the holder's title, for the offer

  channel && channel.addEventListener('message', ({ data }) => {
    if (data.type == 'stopped' && stopped) stopped();
    if (data.type == 'here' && heard) heard(data.title);
    if (!release) return;
    if (data.type == 'who') channel.postMessage({ type: 'here', title: hooks.title() });
    if (data.type == 'release') hooks.stop().then(() => channel.postMessage({ type: 'stopped' }));
  });

  // Asks for the lock: onHeld once this tab holds it, onBusy when it is not free (ifAvailable).
  function ask(options, onHeld, onBusy) {
    let granted = false;
    navigator.locks.request(Lock, options, (lock) => {
      if (!lock) return onBusy();
      granted = true;
      return new Promise((r) => {
        release = r;
        onHeld();
      });
    }).catch(() => {
      if (!granted || !release) return;  // withdrawn before it came
      release = null;
      hooks.lost();  // taken by another tab
    });
  }

  // The lock: at once when it is free, else once its holder has stopped or has not answered.
  function take() {
    return new Promise((held) => {
      if (release) return held();
      let timer = 0;
      const steal = () => {
        stopped = null;
        clearTimeout(timer);
        ask({ steal: true }, held);
      };
      ask({ ifAvailable: true }, held, () => {
        stopped = steal;
        timer = setTimeout(steal, Patience);
        channel.postMessage({ type: 'release' });
      });
    });
  }

  return {
    // Resolves once this tab holds the lock, to false at once where the browser has no locks.
    // Meanwhile offer({ title, take }) shows the offer to take over, offer(null) hides it.
    hold(pageHooks, offer) {
      hooks = pageHooks;
      if (!navigator.locks || !channel) return Promise.resolve(false);
      return new Promise((held) => {
        const waiting = new AbortController();
        let done = false;
        const start = () => {
          if (done) return;
          done = true;
          heard = null;
          offer(null);
          held(true);
        };
        const takeOver = () => {
          waiting.abort();
          take().then(start);
        };
        ask({ signal: waiting.signal }, start);
        setTimeout(() => {
          if (done) return;
          heard = (title) => done || offer({ title, take: takeOver });
          offer({ title: '', take: takeOver });
          channel.postMessage({ type: 'who' });
        }, Moment);
      });
    },
    take: () => (navigator.locks && channel ? take() : Promise.resolve()),
  };
})();
