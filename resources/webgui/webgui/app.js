// The browser front end of the local API: log in, list the Spaces, browse a
// Space's folders and download files. The listing follows changes through
// the event stream. Only the program's own commands are used; the ones that
// change something are sent as POST.
'use strict';

const state = { spaceId: 0, path: '/', title: '', events: null, reloading: false, dirty: false };

function $(id) { return document.getElementById(id); }

function show(id, visible) { $(id).hidden = !visible; }

function status(text) { $('status').textContent = text; }

async function getJson(command, params) {
  const query = params ? '?' + new URLSearchParams(params).toString() : '';
  const reply = await fetch('/web/' + command + query, { credentials: 'same-origin' });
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
    $('loginError').textContent = answer.error_message || 'The login failed.';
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
    list.appendChild(item);
  }
  listenForChanges();
  status('Spaces: ' + list.children.length);
}

async function openFolder(spaceId, path, title) {
  state.spaceId = spaceId;
  state.path = path;
  state.title = title || state.title;
  show('listing', true);
  show('up', path !== '/');
  $('folderTitle').textContent = state.title + (path === '/' ? '' : ' ' + path);
  const entries = await getJson('getFullFolderContent', { spaceId: spaceId, filePath: path });
  const list = $('entries');
  list.replaceChildren();
  for (const entry of Array.isArray(entries) ? entries : []) {
    const item = document.createElement('li');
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
    item.appendChild(link);
    list.appendChild(item);
  }
  list.dataset.count = String(list.children.length);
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
    if (state.spaceId && Number(change.spaceId) === Number(state.spaceId))
      reloadListing();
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
window.addEventListener('pagehide', stopListening);
start().catch(error => status('The program does not answer: ' + error));
