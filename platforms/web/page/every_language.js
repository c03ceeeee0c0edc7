// The file of every language: its page is a template, shown in the language
// language.js chose, from the texts of every language the file holds. Runs
// before every other module, which find the page's elements as on the site.
const template = document.getElementById('fieldline-page');
if (template) {
  const lang = document.documentElement.lang;
  const every = JSON.parse(document.getElementById('fieldline-texts').textContent);
  const texts = every[lang];
  template.insertAdjacentHTML('beforebegin', template.innerHTML.replace(/@TEXT_([a-z]+)@/g, (whole, id) => texts[id]));
  document.title = texts.title.replace(/&quot;/g, '"');
  document.querySelector('meta[name="description"]').content = texts.description.replace(/&quot;/g, '"');
  const current = document.querySelector(`nav a[hreflang="${lang}"]`);
  if (current) current.setAttribute('aria-current', 'page');
}
