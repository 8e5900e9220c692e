// The browser front end of the local API: log in, list the Spaces, browse a
// Space's folders with each entry's size, date and sync state, download files
// and add files by dropping them on the page (PUT through "/files"). The
// listing follows changes through the event stream. Only the program's own
// commands are used; the ones that change something are sent as POST. Every
// text from the program or a peer goes into the page as plain text.
'use strict';

const state = {
  spaceId: 0, path: '/', title: '', events: null, reloading: false, dirty: false, changed: new Set(),
  // Files this page added: their changes need no word beyond "Added".
  uploaded: new Set(),
};

function $(id) { return document.getElementById(id); }

function show(id, visible) { $(id).hidden = !visible; }

function status(text) { $('status').textContent = text; }

// An error for the user: the sentence the program sent with it, else the text.
function showError(text) {
  $('error').textContent = text;
  show('error', text.length > 0);
}

function phraseOf(answer, fallback) {
  return (answer && (answer.error_phrase || answer.error_message)) || fallback;
}

function formatSize(bytes) {
  if (typeof bytes !== 'number' || !isFinite(bytes))
    return '';
  const units = ['bytes', 'KB', 'MB', 'GB', 'TB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return unit === 0 ? value + ' ' + units[0] : value.toFixed(1) + ' ' + units[unit];
}

function formatDate(text) {
  if (!text)
    return '';
  const date = new Date(text);
  return isNaN(date.getTime()) ? String(text) : date.toLocaleString();
}

// The sync state of an entry as getFolderContentState gives it.
function stateOf(entry) {
  if (!entry)
    return { text: '', kind: '' };
  if (entry.hasConflict)
    return { text: 'Conflict', kind: 'conflict' };
  return entry.synced ? { text: 'Synced', kind: 'synced' } : { text: 'Waiting to sync', kind: 'waiting' };
}

async function getJson(command, params, root) {
  const query = params ? '?' + new URLSearchParams(params).toString() : '';
  const reply = await fetch((root || '/web/') + command + query, { credentials: 'same-origin' });
  return reply.json();
}

async function postForm(path, params) {
  const reply = await fetch(path, {
    method: 'POST',
    credentials: 'same-origin',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(params).toString(),
  });
  return reply.json();
}

function joinPath(folder, name) {
  return (folder.endsWith('/') ? folder : folder + '/') + name;
}

function fileUrl(spaceId, path) {
  return '/files/' + spaceId + path.split('/').map(encodeURIComponent).join('/');
}

async function start() {
  const info = await getJson('getLoginInformation');
  if (info.isLoginRequired) {
    showLogin();
  } else {
    await showSpaces(info.username || '');
  }
}

function showLogin() {
  show('login', true);
  show('spaces', false);
  show('listing', false);
  show('logout', false);
  $('user').textContent = '';
}

async function login(event) {
  event.preventDefault();
  $('loginError').textContent = '';
  const answer = await postForm('/login', { username: $('username').value, password: $('password').value });
  if (answer.result) {
    $('password').value = '';
    await start();
  } else {
    $('loginError').textContent = phraseOf(answer, 'The login failed.');
  }
}

async function logout() {
  await postForm('/web/logout', {});
  stopListening();
  showLogin();
}

async function showSpaces(userName) {
  show('login', false);
  show('spaces', true);
  show('logout', true);
  $('user').textContent = userName;
  const spaces = await getJson('getSpaces');
  const list = $('spaceList');
  list.replaceChildren();
  for (const space of Array.isArray(spaces) ? spaces : []) {
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = '#';
    link.textContent = space.name;
    link.dataset.spaceId = space.id;
    link.addEventListener('click', event => {
      event.preventDefault();
      openFolder(space.id, '/', space.name);
    });
    item.appendChild(link);
    // A Space's own state when it is not plain "OK" (an invitation, an error).
    if (space.status_message && space.status_message !== 'OK') {
      const note = document.createElement('span');
      note.className = 'space-state';
      note.textContent = ' ' + space.status_message;
      item.appendChild(note);
    }
    if (space.rootReplaced)
      item.appendChild(rootQuestion(space));
    list.appendChild(item);
  }
  listenForChanges();
  status('Spaces: ' + list.children.length);
}

// The two answers to a Space folder that was replaced or emptied.
function rootQuestion(space) {
  const answers = document.createElement('span');
  answers.className = 'root-question';
  const answer = (text, choice) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.dataset.choice = choice;
    button.addEventListener('click', async () => {
      showError('');
      const reply = await postForm('/api/resolveSpaceRoot', { id: space.id, choice: choice });
      if (!reply.result)
        showError(phraseOf(reply, 'The answer was not taken.'));
      await showSpaces($('user').textContent);
    });
    answers.appendChild(button);
  };
  answer("Keep the server's files", 'keepServerFiles');
  answer('Delete them on the server', 'deleteFiles');
  return answers;
}

async function openFolder(spaceId, path, title) {
  state.spaceId = spaceId;
  state.path = path;
  state.title = title || state.title;
  show('listing', true);
  show('up', path !== '/');
  $('folderTitle').textContent = state.title + (path === '/' ? '' : ' ' + path);
  const [entries, states] = await Promise.all([
    getJson('getFullFolderContent', { spaceId: spaceId, filePath: path }),
    // The entries' states are a command of the program's own API, not of
    // the web table; the session of the page is valid for both.
    getJson('getFolderContentState', { spaceId: spaceId, filePath: path }, '/api/'),
  ]);
  if (!Array.isArray(entries)) {
    showError(phraseOf(entries, 'The folder cannot be listed.'));
    return;
  }
  const stateByName = new Map();
  for (const entry of Array.isArray(states) ? states : [])
    stateByName.set(entry.name, entry);
  const list = $('entries');
  list.replaceChildren();
  for (const entry of foldersFirst(entries))
    list.appendChild(entryRow(spaceId, path, entry, stateByName.get(entry.name)));
  list.dataset.count = String(list.children.length);
}

// Folders before files, each kind by name as a person reads it.
function foldersFirst(entries) {
  const byName = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });
  return [...entries].sort((a, b) =>
    (a.isDir === b.isDir ? 0 : a.isDir ? -1 : 1) || byName.compare(String(a.name), String(b.name)));
}

// How long a changed row stays lit: the fade of app.css takes as long.
const changedFadeMs = 6000;
const changedSince = new Map();

// Lights the row of an entry that just changed; a row drawn again during the
// fade starts where the fade is, and after it the entry is no longer new.
function markIfChanged(row, name) {
  if (!state.changed.has(name))
    return;
  const now = Date.now();
  if (!changedSince.has(name))
    changedSince.set(name, now);
  const age = now - changedSince.get(name);
  if (age >= changedFadeMs) {
    state.changed.delete(name);
    changedSince.delete(name);
    return;
  }
  row.className = 'changed';
  row.style.setProperty('--changed-delay', -age / 1000 + 's');
}

function cell(text, className) {
  const td = document.createElement('td');
  td.textContent = text;
  if (className)
    td.className = className;
  return td;
}

function entryRow(spaceId, path, entry, entryState) {
  const row = document.createElement('tr');
  row.dataset.name = entry.name;
  markIfChanged(row, entry.name);
  const name = document.createElement('td');
  const link = document.createElement('a');
  link.textContent = entry.name;
  if (entry.isDir) {
    link.href = '#';
    link.className = 'folder';
    link.addEventListener('click', event => {
      event.preventDefault();
      openFolder(spaceId, joinPath(path, entry.name));
    });
  } else {
    link.href = fileUrl(spaceId, joinPath(path, entry.name));
    link.setAttribute('download', entry.name);
  }
  name.appendChild(link);
  row.appendChild(name);
  row.appendChild(cell(entry.isDir ? '' : formatSize(entry.size), 'size'));
  row.appendChild(cell(formatDate(entry.time || entry.lastModified)));
  const sync = stateOf(entryState);
  row.appendChild(cell(sync.text, sync.kind ? 'state-' + sync.kind : ''));
  return row;
}

// Files dropped on the page go into the open folder, one PUT each.
async function uploadFiles(files) {
  if (!state.spaceId)
    return;
  showError('');
  let added = 0;
  for (const file of files) {
    status('Adding ' + file.name + ' ...');
    try {
      const reply = await fetch(fileUrl(state.spaceId, joinPath(state.path, file.name)), {
        method: 'PUT',
        credentials: 'same-origin',
        body: file,
      });
      if (!reply.ok) {
        let answer = null;
        try {
          answer = await reply.json();
        } catch (e) {
          answer = null;
        }
        showError(file.name + ': ' + phraseOf(answer, 'The file was not added (' + reply.status + ').'));
        continue;
      }
      added++;
      state.changed.add(file.name);
      state.uploaded.add(file.name);
    } catch (error) {
      showError(file.name + ': the program does not answer.');
    }
  }
  status(added === 1 ? 'Added 1 file.' : 'Added ' + added + ' files.');
  reloadListing();
}

function watchDrops() {
  const zone = document.body;
  zone.addEventListener('dragover', event => {
    if (!state.spaceId)
      return;
    event.preventDefault();
    $('dropZone').classList.add('over');
  });
  zone.addEventListener('dragleave', () => $('dropZone').classList.remove('over'));
  zone.addEventListener('drop', event => {
    event.preventDefault();
    $('dropZone').classList.remove('over');
    if (event.dataTransfer && event.dataTransfer.files.length > 0)
      uploadFiles(Array.from(event.dataTransfer.files));
  });
}

function folderUp() {
  const parts = state.path.split('/').filter(part => part.length > 0);
  parts.pop();
  openFolder(state.spaceId, '/' + parts.join('/'));
}

// Changes of entries in the open Space reload its listing; changes that come
// while a reload runs cause one more reload after it.
async function reloadListing() {
  if (state.reloading) {
    state.dirty = true;
    return;
  }
  state.reloading = true;
  try {
    do {
      state.dirty = false;
      await openFolder(state.spaceId, state.path);
    } while (state.dirty);
  } finally {
    state.reloading = false;
  }
}

function listenForChanges() {
  if (state.events)
    return;
  state.events = new EventSource('/sse');
  state.events.onopen = () => { document.body.dataset.live = 'yes'; };
  state.events.onmessage = message => {
    let change = null;
    try {
      change = JSON.parse(message.data);
    } catch (e) {
      return;
    }
    if (state.spaceId && Number(change.spaceId) === Number(state.spaceId)) {
      // An entry's change names the entry; the path is its folder's.
      const name = change.event === 'FileEntryChanged' && typeof change.name === 'string' ? change.name : '';
      if (name) {
        state.changed.add(name);
        if (!state.uploaded.has(name))
          status('Changed just now: ' + name);
      }
      reloadListing();
    }
  };
  state.events.onerror = () => {
    if (state.events && state.events.readyState === EventSource.CLOSED)
      showError('The program stopped sending changes; reload the page to follow them again.');
  };
}

// Stops following changes (the page is left or the session ends).
function stopListening() {
  if (state.events) {
    state.events.close();
    state.events = null;
  }
}

$('login').addEventListener('submit', login);
$('logout').addEventListener('click', logout);
$('up').addEventListener('click', folderUp);
watchDrops();
window.addEventListener('pagehide', stopListening);
start().catch(() => showError('The program does not answer. Is it running?'));
